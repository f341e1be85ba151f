#include "engine/scene/lifetime.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<Guarded*>& Disposed() {
    static auto* list = new std::vector<Guarded*>;  // lives for the program
    return *list;
}

}  // namespace

Guarded::~Guarded() {
    for (RunGuard* g = guards_; g; g = g->outer_) g->object_ = nullptr;
    // An object deleted by hand while it waited is not deleted again.
    auto& list = Disposed();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

RunGuard::RunGuard(Guarded& object) : object_(&object), outer_(object.guards_) {
    object.guards_ = this;
}

RunGuard::~RunGuard() {
    if (object_) object_->guards_ = outer_;
}

void DisposeLater(Guarded* object) {
    if (!object) return;
    if (!object->IsRunning()) {
        delete object;
        return;
    }
    auto& list = Disposed();
    if (std::find(list.begin(), list.end(), object) != list.end()) return;
    object->Retire();
    list.push_back(object);
}

void DeleteDisposedObjects() {
    auto& list = Disposed();
    // Deleting one may dispose of others (a script's sub-script): walk until none is left
    // that can go.
    for (size_t i = 0; i < list.size();) {
        Guarded* object = list[i];
        if (object->IsRunning()) {
            ++i;
            continue;
        }
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        delete object;
        i = 0;
    }
}

int32_t DisposedObjectCount() { return static_cast<int32_t>(Disposed().size()); }
