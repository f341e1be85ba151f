// The resource cache: lookups without case, the patch folder, reference counts, purge,
// the factory of resource classes and names refused before any file is touched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/application.h"
#include "engine/resources/resourcemanager.h"
#include "host/folders.h"
#include "testutil.h"

namespace {

// These tests drive ResourceManager against small archives and loose files made in a temporary
// folder, and compare what comes back through Text(), which copies a resource's bytes into a
// string. CacheTest gives each test a fresh manager over one archive, made the main manager, with
// an empty patch folder. The main manager, the patch folder, the source of allocated bytes and the
// registered classes are static state shared by all managers, so a test that changes them has to
// put them back. Several tests also create a VApplication, whose list the managers made after it
// join; those managers are destroyed before it.
std::string Text(Resource* r) {
    // A null resource and one without data both read as empty text, so tests that need to tell
    // them apart check the pointer or IsLoaded() too.
    if (!r || !r->Data()) return std::string();
    return std::string(reinterpret_cast<const char*>(r->Data()), static_cast<size_t>(r->Length()));
}

// A manager over one archive, made the main manager, with a patch folder of its own.
class CacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir(patch().c_str(), 0700), 0);
        // The last three names are ones the manager refuses. They are really in the archive, so a
        // failed lookup of them cannot be explained by absence.
        WriteBytes(dir / "resource.vol", MakeVolume({{"1024.TEX", "archive view"},
                                                     {"7.WAV", "archive wave"},
                                                     {"S00100.011", "sync list"},
                                                     {"2.FNT", "font"},
                                                     {"a/b", "slash"},
                                                     {"..", "dots"},
                                                     {".hidden", "hidden"}}));
        manager = new ResourceManager;
        ResourceManager::SetMain(manager);
        ResourceManager::SetPatchFolder(patch());
        ASSERT_TRUE(manager->AddVolume(dir / "resource.vol"));
    }
    // Some tests set a source that refers to their own local variables, so it must not stay in
    // place for the next test.
    void TearDown() override {
        delete manager;
        ResourceManager::SetPatchFolder("");
        ResourceManager::SetAllocatedBytesSource(nullptr);
    }
    std::string patch() const { return dir / "patches"; }

    // Built before SetUp and destroyed after TearDown, so the archive and the patch folder exist
    // for as long as the manager does.
    TempFolder dir;
    ResourceManager* manager = nullptr;
};

TEST_F(CacheTest, NamesCompareWithoutCaseAndShareOneEntry) {
    // The number becomes the name "1024.TEX" through the view type, which is why the request by
    // name below meets the same entry.
    Resource* a = manager->GetByNumber(kResView, 1024);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Name(), "1024.TEX");
    EXPECT_EQ(Text(a), "archive view");
    Resource* b = manager->GetByName(kResView, "1024.tex");
    EXPECT_EQ(a, b);
    EXPECT_EQ(manager->CacheCount(), 1);
    // Each request adds a reference, also when the cache answers it.
    EXPECT_EQ(manager->RefCount(a), 2);
    // The same name as another type is another resource.
    Resource* c = manager->GetByName(kResFont, "1024.TEX");
    EXPECT_NE(c, a);
    EXPECT_EQ(manager->CacheCount(), 2);
}

TEST_F(CacheTest, NamesByNumberFollowTheTypesExtension) {
    const std::pair<int32_t, const char*> names[] = {
        {kResBitmap, "12"},   {kResWave, "12.WAV"}, {kResPalette, "12.PAL"}, {kResSyncList, "12"},
        {kResFont, "12.FNT"}, {kResView, "12.TEX"}, {kResMessage, "12.ME"},  {99, "12"}};
    // Bitmaps and sync lists get the bare number, and so does a type the manager does not know,
    // such as 99.
    for (const auto& [type, name] : names) EXPECT_EQ(ResourceNameFor(type, 12), name) << type;
    EXPECT_EQ(ResourceNameFor(kResView, -3), "-3.TEX");
}

TEST_F(CacheTest, LooseFileOverridesTheArchiveForTheMainManagerOnly) {
    // The loose file is written before the first request; once cached, the archive's copy would be
    // returned instead.
    WriteBytes(patch() + "/1024.TEX", "loose view");
    Resource* r = manager->GetByNumber(kResView, 1024);
    EXPECT_EQ(Text(r), "loose view");

    // This manager is not the main one, so it passes over the patch folder and reads the archive
    // alone.
    ResourceManager other;
    ASSERT_TRUE(other.AddVolume(dir / "resource.vol"));
    EXPECT_EQ(Text(other.GetByNumber(kResView, 1024)), "archive view");
    // A loose file the archives do not hold.
    WriteBytes(patch() + "/5000.TEX", "patch only");
    EXPECT_EQ(Text(manager->GetByNumber(kResView, 5000)), "patch only");
    // A missing view comes back as an empty resource and not as null, so the call on the result is
    // valid.
    EXPECT_FALSE(other.GetByNumber(kResView, 5000)->IsLoaded());
}

TEST_F(CacheTest, ArchivesAreAskedInTheOrderOpened) {
    // The lower-case name counts as the same resource as 1024.TEX in the first archive, so both
    // archives can answer for 1024 and only the second for 77.
    WriteBytes(dir / "second.vol",
               MakeVolume({{"1024.tex", "second view"}, {"77.TEX", "second only"}}));
    ASSERT_TRUE(manager->AddVolume(dir / "second.vol"));
    EXPECT_EQ(Text(manager->GetByNumber(kResView, 1024)),
              "archive view");  // the first one holding it
    EXPECT_EQ(Text(manager->GetByNumber(kResView, 77)), "second only");
}

TEST_F(CacheTest, LooseFilesMustBeRegularFiles) {
    // Each of these stands where 1024.TEX would be: the archive's copy is used instead.
    TempFolder outside;
    WriteBytes(outside / "secret", "outside the patch folder");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"symbolic link",
         [&](const std::string& p) {
             ASSERT_EQ(::symlink((outside / "secret").c_str(), p.c_str()), 0);
         }},
        {"folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }},
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        // Larger than any resource of the game (here one byte over the cap, all holes):
        // passed over rather than read whole.
        {"too large",
         [](const std::string& p) {
             WriteBytes(p, "x");
             // One byte over the cap is the smallest size that must be passed over. Growing the
             // file this way writes no data.
             std::filesystem::resize_file(p, kMaxLooseResourceBytes + 1);
         }},
    };
    for (const Case& c : cases) {
        const std::string path = patch() + "/1024.TEX";
        c.make(path);
        // Each case needs an empty cache: after the first round a shared manager would answer 1024
        // without looking at the folder again.
        ResourceManager fresh;
        // Only the main manager reads the patch folder, so without this the loose file would not
        // be looked at and the test would prove nothing.
        ResourceManager::SetMain(&fresh);
        ASSERT_TRUE(fresh.AddVolume(dir / "resource.vol"));
        EXPECT_EQ(Text(fresh.GetByNumber(kResView, 1024)), "archive view") << c.what;
        // Asking for the loose file directly shows that it was itself refused, and not merely that
        // the archive answered.
        Resource loose(kResView, &fresh);
        EXPECT_FALSE(loose.LoadLoose("1024.TEX")) << c.what;
        // Removes the link and not the file it points to, and frees the path for the next case.
        std::filesystem::remove(path);
    }
    // The last main manager was local to the loop and is gone, so the fixture's manager is put
    // back.
    ResourceManager::SetMain(manager);
}

TEST_F(CacheTest, UnsafeNamesAreRefusedBeforeAnyLookup) {
    // A file one folder up from the patch folder, that "../" would reach.
    WriteBytes(dir / "escape.WAV", "escaped");
    WriteBytes(patch() + "/ok.WAV", "fine");
    // Refused are folder separators of both kinds, a leading dot, two dots in a row, the empty
    // name, control characters and 0x7F.
    const char* refused[] = {"../escape.WAV", "sub/escape.WAV", "sub\\x.WAV", "..",
                             "a..b",          ".hidden",        "",           "bell\a.WAV",
                             "tab\t.WAV",     "del\x7f.WAV",    "a/b"};
    for (const char* name : refused) {
        EXPECT_FALSE(IsSafeResourceName(name)) << name;
        // The two types report a refusal differently: a wave gives null, a view gives an empty
        // resource that keeps no name.
        EXPECT_EQ(manager->GetByName(kResWave, name), nullptr) << name;
        Resource* view = manager->GetByName(kResView, name);  // names held by the archive too
        ASSERT_NE(view, nullptr);
        EXPECT_FALSE(view->IsLoaded()) << name;
        EXPECT_TRUE(view->Name().empty()) << name;
    }
    // Single dots may repeat, and bytes above 0x7F are allowed.
    for (const char* name : {"ok.WAV", "A00r1001.021", "92207.wav", "x.y.z", "\xe9t\xe9.WAV"})
        EXPECT_TRUE(IsSafeResourceName(name)) << name;
    EXPECT_EQ(Text(manager->GetByName(kResWave, "ok.WAV")), "fine");
}

TEST_F(CacheTest, MissingSoundsAndSyncListsAreNullOtherTypesEmpty) {
    EXPECT_EQ(manager->GetByNumber(kResWave, 8), nullptr);
    EXPECT_EQ(manager->GetByName(kResSyncList, "S00100.012"), nullptr);
    // A request that returns null leaves no entry in the cache.
    EXPECT_EQ(manager->CacheCount(), 0);
    EXPECT_EQ(Text(manager->GetByName(kResSyncList, "s00100.011")), "sync list");

    Resource* first = manager->GetByNumber(kResView, 9999);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsLoaded());
    EXPECT_EQ(first->Data(), nullptr);
    EXPECT_TRUE(first->Name().empty());
    // The first kept no name, so a second request makes a second empty entry.
    Resource* second = manager->GetByNumber(kResView, 9999);
    EXPECT_NE(second, first);
    // One sync list and two empty views make three.
    EXPECT_EQ(manager->CacheCount(), 3);
}

TEST_F(CacheTest, ReleaseNeverGoesBelowZeroAndIgnoresForeignResources) {
    Resource* r = manager->GetByNumber(kResFont, 2);
    manager->Release(r);
    // A count of 0 does not remove the entry; it stays cached until a purge.
    EXPECT_EQ(manager->RefCount(r), 0);
    manager->Release(r);
    EXPECT_EQ(manager->RefCount(r), 0);
    // It has the right type and owner but was built directly, so the cache has no entry for it.
    // RefCount answers -1 for such a resource, which differs from the 0 of a cached one.
    Resource foreign(kResFont, manager);
    manager->Release(&foreign);
    manager->Release(nullptr);
    EXPECT_EQ(manager->RefCount(&foreign), -1);
    EXPECT_EQ(manager->CacheCount(), 1);
}

TEST_F(CacheTest, PreloadLeavesTheResourceCachedWithoutAReference) {
    // Without a type, Preload takes the number as a view.
    manager->Preload(1024);
    ASSERT_EQ(manager->CacheCount(), 1);
    Resource* r = manager->CacheAt(0)->resource;
    EXPECT_EQ(r->Type(), kResView);
    EXPECT_EQ(manager->RefCount(r), 0);
    EXPECT_EQ(manager->GetByName(kResView, "1024.TEX"), r);  // found in the cache
    manager->Preload(kResWave, 404);                         // missing sound: nothing cached
    EXPECT_EQ(manager->CacheCount(), 1);
}

TEST_F(CacheTest, PurgeFreesUnreferencedEntriesWhileOverTheTarget) {
    // The reported amount stays at 1000 whatever is freed, so a purge with a target of 0 cannot
    // stop early and has to walk the whole cache.
    int64_t allocated = 1000;
    ResourceManager::SetAllocatedBytesSource([&] { return allocated; });
    Resource* kept = manager->GetByNumber(kResView, 1024);
    Resource* font = manager->GetByNumber(kResFont, 2);
    Resource* wave = manager->GetByNumber(kResWave, 7);
    manager->Release(font);
    manager->Release(wave);
    ASSERT_EQ(manager->CacheCount(), 3);

    // Purging needs more than the target: 1000 is not over 1000.
    EXPECT_EQ(manager->Purge(1000), 0);  // at the target: nothing
    EXPECT_EQ(manager->Purge(5000), 0);
    EXPECT_EQ(manager->CacheCount(), 3);

    const int64_t live = Object::LiveCount();
    // The view still has its reference and survives, although the amount stays over the target.
    EXPECT_EQ(manager->Purge(0), 2);           // every entry with count 0
    EXPECT_EQ(Object::LiveCount(), live - 4);  // two nodes and their resources
    ASSERT_EQ(manager->CacheCount(), 1);
    EXPECT_EQ(manager->CacheAt(0)->resource, kept);
    EXPECT_EQ(manager->RefCount(kept), 1);
}

TEST_F(CacheTest, PurgeStopsOnceTheTargetIsReached) {
    int64_t allocated = 300;
    ResourceManager::SetAllocatedBytesSource([&] { return allocated; });
    // Each palette is released at once, so all three have count 0 and lie in the cache in the
    // order 1, 2, 3.
    for (int n : {1, 2, 3}) {
        WriteBytes(patch() + "/" + std::to_string(n) + ".PAL", "pal");
        manager->Release(manager->GetByNumber(kResPalette, n));
    }
    // Each freed entry gives back 100 bytes; the walk frees the oldest first.
    manager->SetAllocatedBytesSource([&] { return allocated - 100 * (3 - manager->CacheCount()); });
    // Traced: 300 is over 150, so 1.PAL goes; 200 is still over, so 2.PAL goes; 100 is not, so
    // 3.PAL stays. The amount has to be asked again after each entry for this to work.
    EXPECT_EQ(manager->Purge(150), 2);
    ASSERT_EQ(manager->CacheCount(), 1);
    EXPECT_EQ(manager->CacheAt(0)->resource->Name(), "3.PAL");
}

TEST_F(CacheTest, TheApplicationsTrimStopsAtItsTarget) {
    ResourceManager::SetMain(nullptr);
    // The application has to exist before the manager below, which joins its list when built. The
    // fixture's manager is older and is not in it.
    auto* app = new VApplication;
    {
        ResourceManager m;
        int64_t allocated = 300;
        ASSERT_TRUE(m.AddVolume(dir / "resource.vol"));
        m.Release(m.GetByNumber(kResView, 1024));
        m.Release(m.GetByNumber(kResFont, 2));
        m.Release(m.GetByNumber(kResWave, 7));
        ASSERT_EQ(m.CacheCount(), 3);
        // Each freed entry gives back 100 bytes: a target of 150 keeps the newest one.
        ResourceManager::SetAllocatedBytesSource(
            [&] { return allocated - 100 * (3 - m.CacheCount()); });
        // The same steps as in a direct purge, 300 to 200 to 100, but reached through the
        // application's list of managers.
        app->PurgeResources(150);
        EXPECT_EQ(m.CacheCount(), 1);
        // The source refers to m and allocated, so it is taken away before both go out of scope.
        ResourceManager::SetAllocatedBytesSource(nullptr);
    }
    delete app;
    ResourceManager::SetMain(manager);
}

TEST_F(CacheTest, PurgeToZeroWithTheProgramsOwnCounterFreesEveryUnreferencedEntry) {
    // No source is set in this test, so the amounts come from the program's own counter.
    manager->Release(manager->GetByNumber(kResView, 1024));
    manager->Release(manager->GetByNumber(kResView, 9999));  // empty entries go too
    Resource* held = manager->GetByNumber(kResFont, 2);
    EXPECT_GT(ResourceManager::AllocatedBytes(), 0);
    EXPECT_EQ(manager->Purge(0), 2);
    ASSERT_EQ(manager->CacheCount(), 1);
    EXPECT_EQ(manager->CacheAt(0)->resource, held);
    // A target far above what the program holds frees nothing.
    manager->Release(held);
    // The font now has count 0 and could be freed; only the target of 2^50 bytes keeps it.
    EXPECT_EQ(manager->Purge(int64_t{1} << 50), 0);
}

TEST_F(CacheTest, DestroyingTheManagerFreesEveryEntryWhateverItsCount) {
    const int64_t before = Object::LiveCount();
    auto* m = new ResourceManager;
    ASSERT_TRUE(m->AddVolume(dir / "resource.vol"));
    // Asked for twice and not released, the view has count 2 when the manager is deleted, while
    // the font has count 0. Both must be gone for the live count to return to its start.
    m->GetByNumber(kResView, 1024);
    m->GetByNumber(kResView, 1024);
    m->Release(m->GetByNumber(kResFont, 2));
    delete m;
    EXPECT_EQ(Object::LiveCount(), before);
}

// A class interpreting a type: registered once, built by the manager for that type.
class CountingView : public Resource {
public:
    CountingView(int32_t type, ResourceManager* owner) : Resource(type, owner) {}
    bool Load(const char* name) override {
        ++loads;
        if (!Resource::Load(name)) return false;
        parsed = Text(this).size();
        return true;
    }
    // Shared by all instances, so a test sets it to 0 before counting.
    static inline int loads = 0;
    size_t parsed = 0;
};

TEST_F(CacheTest, RegisteredFactoryBuildsTheTypesClass) {
    ResourceManager::RegisterType(kResView, [](int32_t type, ResourceManager* owner) -> Resource* {
        return new CountingView(type, owner);
    });
    CountingView::loads = 0;
    auto* view = dynamic_cast<CountingView*>(manager->GetByNumber(kResView, 1024));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->parsed, std::string("archive view").size());
    EXPECT_EQ(view->Manager(), manager);
    manager->GetByNumber(kResView, 1024);
    EXPECT_EQ(CountingView::loads, 1);  // the second request came from the cache
    EXPECT_EQ(dynamic_cast<CountingView*>(manager->GetByNumber(kResFont, 2)), nullptr);
    // The registration is static and would outlive this manager, so passing null takes it back for
    // later tests.
    ResourceManager::RegisterType(kResView, nullptr);
    // Number 77 is used because it is not cached yet; 1024 would return the CountingView built
    // earlier. It is in no archive, so this is an empty plain Resource.
    EXPECT_EQ(dynamic_cast<CountingView*>(manager->GetByNumber(kResView, 77)), nullptr);
}

TEST_F(CacheTest, PatchFolderIsTheApplicationsPatchPath) {
    // With no folder set by hand, the list follows the application's patch path, or "./patch"
    // while there is no application.
    ResourceManager::SetPatchFolder("");
    ResourceManager::SetMain(nullptr);
    EXPECT_EQ(ResourceManager::PatchFolders(),
              std::vector<std::string>{"./patch"});  // no application yet
    auto* app = new VApplication;
    ASSERT_EQ(ResourceManager::PatchFolders(), std::vector<std::string>{app->PatchPath()});
    {
        // Built while no manager is the main one, this one takes that place, which lets it read
        // the patch folder.
        app->resourceManager = std::make_unique<ResourceManager>();
        ResourceManager& m = *app->resourceManager;
        ASSERT_TRUE(m.AddVolume(dir / "resource.vol"));
        ASSERT_TRUE(host::MakeFolders(app->PatchPath(), 0700));
        const std::string loose = app->PatchPath() + "/2.FNT";
        WriteBytes(loose, "patched font");
        EXPECT_EQ(Text(m.GetByNumber(kResFont, 2)), "patched font");
        // The path comes from the application and not from the test's folder, so the test removes
        // its own file.
        std::filesystem::remove(loose);
        // The manager goes before its application, whose list it is in.
        app->resourceManager.reset();
    }
    delete app;
    ResourceManager::SetMain(manager);
}

TEST_F(CacheTest, ManagersJoinTheApplicationsListAndItsTrimPurgesThem) {
    ResourceManager::SetMain(nullptr);
    auto* app = new VApplication;
    {
        app->resourceManager = std::make_unique<ResourceManager>();
        ResourceManager& a = *app->resourceManager;
        ResourceManager b;
        // Building a manager is enough to join the list, in order of construction.
        ASSERT_EQ(app->resourceManagers.Count(), 2);
        EXPECT_EQ(app->resourceManagers.At(0), &a);
        EXPECT_EQ(app->resourceManagers.At(1), &b);
        // The application's manager is the main one: it reads the patch folder.
        EXPECT_EQ(ResourceManager::Main(), &a);
        ASSERT_TRUE(a.AddVolume(dir / "resource.vol"));
        ASSERT_TRUE(b.AddVolume(dir / "resource.vol"));
        WriteBytes(patch() + "/1024.TEX", "loose view");
        EXPECT_EQ(Text(a.GetByNumber(kResView, 1024)), "loose view");
        EXPECT_EQ(Text(b.GetByNumber(kResView, 1024)), "archive view");
        a.Release(a.GetByNumber(kResFont, 2));
        b.Release(b.GetByNumber(kResFont, 2));
        // Each manager holds one view with a reference and one released font, so a target of 0
        // leaves one entry in both.
        app->PurgeResources(0);
        EXPECT_EQ(a.CacheCount(), 1);
        EXPECT_EQ(b.CacheCount(), 1);
        app->resourceManager.reset();
    }
    // The first manager was reset and the second went out of scope, and each took itself off the
    // list.
    EXPECT_EQ(app->resourceManagers.Count(), 0);
    delete app;
    ResourceManager::SetMain(manager);
}

}  // namespace
