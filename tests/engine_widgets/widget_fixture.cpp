#include "tests/engine_widgets/widget_fixture.h"

#include "engine/resources/messagefile.h"
#include "engine/resources/volume.h"
#include "engine/scene/game.h"
#include "engine/widgets/dialog.h"

namespace widgettest {

void WidgetTest::SetUp() {
    SceneTest::SetUp();
    // The game asks in the engine's quit dialog, as the game program installs it.
    qorGame::SetQuitDialogMaker(&MakeQuitDialog);
    RegisterMessageResources();
    auto* data = new Volume();
    ASSERT_TRUE(data->Open(std::string(TROMBLE_DATA_DIR) + "/resource.vol"));
    manager->Volumes().InsertAt(data, 0);
}

bool WidgetTest::Type(int32_t code) {
    qorEvent event;
    event.type = qorEvent::kChar;
    event.key = code;
    return window->HandleEvent(event);
}

}  // namespace widgettest
