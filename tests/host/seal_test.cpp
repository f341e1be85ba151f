// Sealing for the current user: round trip, binding to the context, the key file's
// checks, and no clear text in what is stored.
#include "host/seal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/atomicfile.h"

namespace {

// Every test starts without a key file (the per-test folders are private).
class SealTest : public ::testing::Test {
protected:
    void SetUp() override {
        key_ = host::UserSealKeyPath();
        std::filesystem::remove(key_);
    }
    void TearDown() override { std::filesystem::remove(key_); }
    std::string key_;
};

}  // namespace

TEST_F(SealTest, ASealedTextOpensOnlyWithItsContextAndKey) {
    std::string sealed, plain;
    ASSERT_TRUE(host::SealForUser("hunter2 ", "member bob", &sealed));
    EXPECT_EQ(sealed.find("hunter2"), std::string::npos);
    EXPECT_EQ(sealed.rfind("sealed1:", 0), 0u);
    for (char c : sealed) EXPECT_TRUE(std::isprint(static_cast<unsigned char>(c)));
    ASSERT_TRUE(host::OpenForUser(sealed, "member bob", &plain));
    EXPECT_EQ(plain, "hunter2 ");

    // Sealing twice gives two texts (a fresh nonce each time).
    std::string again;
    ASSERT_TRUE(host::SealForUser("hunter2 ", "member bob", &again));
    EXPECT_NE(again, sealed);

    EXPECT_FALSE(host::OpenForUser(sealed, "member carl", &plain));
    EXPECT_TRUE(plain.empty());
    std::string changed = sealed;
    changed[changed.size() - 1] = changed.back() == '0' ? '1' : '0';
    EXPECT_FALSE(host::OpenForUser(changed, "member bob", &plain));
    for (const char* bad : {"", "hunter2", "sealed1:", "sealed1:zz", "sealed1:00"})
        EXPECT_FALSE(host::OpenForUser(bad, "member bob", &plain)) << bad;

    // Another key: what was sealed under the old one no longer opens.
    std::filesystem::remove(key_);
    EXPECT_FALSE(host::OpenForUser(sealed, "member bob", &plain));
    EXPECT_FALSE(std::filesystem::exists(key_));  // opening never makes a key
    ASSERT_TRUE(host::SealForUser("x", "member bob", &again));
    EXPECT_FALSE(host::OpenForUser(sealed, "member bob", &plain));
}

TEST_F(SealTest, TheKeyFileIsMadeForTheOwnerAlone) {
    std::string sealed;
    ASSERT_TRUE(host::SealForUser("pw", "c", &sealed));
    struct stat st;
    ASSERT_EQ(::lstat(key_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST_F(SealTest, AKeyFileOthersCouldReadOrReplaceIsRefused) {
    std::string sealed, plain;
    ASSERT_TRUE(host::SealForUser("pw", "c", &sealed));

    ::chmod(key_.c_str(), 0644);
    EXPECT_FALSE(host::OpenForUser(sealed, "c", &plain));
    EXPECT_FALSE(host::SealForUser("pw", "c", &plain));
    ::chmod(key_.c_str(), 0600);
    EXPECT_TRUE(host::OpenForUser(sealed, "c", &plain));

    // A link in the key file's place, even to a good key, is not followed.
    const std::string real = key_ + ".real";
    std::filesystem::rename(key_, real);
    std::filesystem::create_symlink(real, key_);
    EXPECT_FALSE(host::OpenForUser(sealed, "c", &plain));
    EXPECT_FALSE(host::SealForUser("pw", "c", &plain));
    std::filesystem::remove(key_);
    std::filesystem::rename(real, key_);

    // A key of the wrong size.
    { std::ofstream(key_, std::ios::app) << "x"; }
    EXPECT_FALSE(host::OpenForUser(sealed, "c", &plain));
}
