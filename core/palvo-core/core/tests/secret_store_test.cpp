#include "palvo/core/secret_store.h"
#include "palvo/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace palvo {
namespace {

TEST(SecretStore, SealsUnderAnOwnerOnlyKeyFileThatSurvivesReopening) {
  testing::TempDir dir;
  auto key_file = dir / "store.key";
  auto first = SecretStore::open(key_file, false);
  ASSERT_TRUE(first.ok()) << first.error().to_string();
  EXPECT_EQ(first->key_source(), SecretStore::KeySource::KeyFile);
  struct stat st {};
  ASSERT_EQ(::stat(key_file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::string sealed = first->seal("bearer-token-123");
  EXPECT_EQ(sealed.find("bearer-token-123"), std::string::npos);
  EXPECT_TRUE(SecretStore::looks_sealed(sealed));

  auto second = SecretStore::open(key_file, false);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second->open_sealed(sealed), "bearer-token-123");
}

TEST(SecretStore, RefusesTamperedForeignAndPlainValues) {
  auto a = SecretStore::ephemeral();
  auto b = SecretStore::ephemeral();
  std::string sealed = a.seal("secret");
  std::string tampered = sealed;
  tampered[tampered.size() - 20] ^= 1;
  EXPECT_FALSE(a.open_sealed(tampered));
  EXPECT_FALSE(b.open_sealed(sealed));
  EXPECT_FALSE(a.open_sealed("{\"snapshot\":{}}"));
  EXPECT_EQ(a.open_sealed(a.seal("")), "");
}

TEST(SecretStore, ABrokenKeyFileIsAnErrorNotANewKey) {
  testing::TempDir dir;
  std::ofstream(dir / "store.key") << "short";
  auto opened = SecretStore::open(dir / "store.key", false);
  ASSERT_FALSE(opened.ok());
  EXPECT_TRUE(opened.error().is_internal());
}

}  // namespace
}  // namespace palvo
