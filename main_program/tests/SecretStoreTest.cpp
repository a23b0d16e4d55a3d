/*
 * Checks a secret store in its two forms, one that lives in the memory of the process and one kept
 * in the desktop keyring. The memory form is made directly or by opening a store while the session
 * bus is hidden. The keyring tests show that a secret was really stored by reading it through a
 * second store. Writes reach the keyring in the background, so Settle has to come before a look
 * from outside the store that wrote.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <libsecret/secret.h>

#include "PrefsDoubles.h"
#include "shell/Options.h"
#include "shell/SecretStore.h"

namespace orvdesk {
namespace {

using prefs_test::ScratchSettings;

TEST(SecretStoreTest, MemoryStoreKeepsSecretsUntilClearedAndNotBeyondTheProcess) {
    auto store = SecretStore::Memory();
    EXPECT_FALSE(store->Persistent());
    EXPECT_EQ(store->Lookup("POP"), std::nullopt);
    store->Store("POP", "one");
    store->Store("POP", "two");
    EXPECT_EQ(store->Lookup("POP"), "two");
    store->Clear("POP");
    EXPECT_EQ(store->Lookup("POP"), std::nullopt);
    EXPECT_EQ(SecretStore::Memory()->Lookup("POP"), std::nullopt);
}

// Hides the session bus from this process while it lives.
class NoSessionBus {
  public:
    // Notes each variable before removing it, with no value for one that was not set, so that the
    // destructor puts back only those that were.
    NoSessionBus() {
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"}) {
            const char* value = std::getenv(name);
            // The value is copied into a string because the pointer from getenv may not survive
            // the unsetenv that follows.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~NoSessionBus() {
        for (const auto& [name, value] : saved_)
            if (value)
                ::setenv(name, value->c_str(), 1);
    }

  private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(SecretStoreTest, WithoutASessionBusTheSecretsStayInMemory) {
    std::shared_ptr<SecretStore> store;
    {
        // The bus is hidden only while the store is opened; the choice of memory has to hold after
        // the variables are back.
        NoSessionBus hidden;
        store = SecretStore::Open();
    }
    EXPECT_FALSE(store->Persistent());
    store->Store("POP", "kept");
    EXPECT_EQ(store->Lookup("POP"), "kept");
}

// These talk to a real secret service, so they run only on the private keyring that
// tests/with-test-keyring.sh starts, never on the keyring of whoever runs the tests.
class SecretStoreKeyringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("ORVDESK_TEST_KEYRING"))
            GTEST_SKIP() << "no private test keyring: these run under tests/with-test-keyring.sh";
        store_ = SecretStore::Open();
        // Open gives a store even when no keyring answers, so Persistent tells which kind came.
        if (!store_->Persistent())
            GTEST_SKIP() << "no keyring answered on the test bus (is gnome-keyring installed?)";
    }
    std::shared_ptr<SecretStore> store_;
};

TEST_F(SecretStoreKeyringTest, StoredSecretOutlivesTheConnectionUntilCleared) {
    store_->Store("orvdesk-test", "first");
    store_->Store("orvdesk-test", "second");
    store_->Store("orvdesk-other", "other");
    // The store answers at once; the keyring takes them in the background.
    EXPECT_EQ(store_->Lookup("orvdesk-test"), "second");
    store_->Settle();
    EXPECT_EQ(SecretStore::Open()->Lookup("orvdesk-test"), "second");
    SecretStore::Open()->Clear("orvdesk-test");
    // The clear went through another store, so store_ must not go on answering from a copy of its
    // own.
    EXPECT_EQ(store_->Lookup("orvdesk-test"), std::nullopt);
    EXPECT_EQ(SecretStore::Open()->Lookup("orvdesk-other"), "other");
    store_->Clear("orvdesk-other");
}

TEST_F(SecretStoreKeyringTest, PreferencesKeepThePasswordInTheKeyringOnly) {
    ScratchSettings settings;
    {
        Options options(*settings, store_);
        // The blank and the semicolon must come back unchanged.
        options.SetEmailPOPPassword("pa ss;word");
    }
    store_->Settle();
    EXPECT_EQ(settings.Raw(10, "POP Password"), "<absent>");
    {
        Options options(*settings, SecretStore::Open());
        EXPECT_EQ(options.EmailPOPPassword(), "pa ss;word");
        // An empty password removes the secret: the lookup below finds none, not an empty text.
        options.SetEmailPOPPassword("");
    }
    EXPECT_EQ(SecretStore::Open()->Lookup(Options::kPopPasswordSecret), std::nullopt);
}

// Locks the keyring for good (unlocking needs a prompt), so it stays the last test here.
TEST_F(SecretStoreKeyringTest, LockedKeyringKeepsTheSecretInMemoryForTheRun) {
    GError* error = nullptr;
    SecretService* service =
        secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
    ASSERT_NE(service, nullptr) << (error ? error->message : "");
    GList* collections = secret_service_get_collections(service);
    ASSERT_NE(collections, nullptr);
    const int locked = secret_service_lock_sync(service, collections, nullptr, nullptr, &error);
    // The list and its references belong to the caller and are released once the lock call has
    // used them, before the assertion can leave the test.
    g_list_free_full(collections, g_object_unref);
    g_object_unref(service);
    ASSERT_GE(locked, 1) << (error ? error->message : "");

    std::vector<std::string> refused;
    store_->SetFailureNotice(
        [&](const std::string& name, const std::string& why) { refused.push_back(name + ": " + why); });
    store_->Store("orvdesk-locked", "kept");
    // Waits for the refused write, so that the notice has been given before it is counted.
    store_->Settle();
    ASSERT_EQ(refused.size(), 1u);  // the designer is told, with the keyring's reason
    EXPECT_EQ(refused[0].rfind("orvdesk-locked: ", 0), 0u) << refused[0];
    // Longer than the bare prefix, so some reason follows the name.
    EXPECT_GT(refused[0].size(), std::string("orvdesk-locked: ").size());
    EXPECT_EQ(store_->Lookup("orvdesk-locked"), "kept");
    // A second store finds nothing, so the value lives only in the memory of store_.
    EXPECT_EQ(SecretStore::Open()->Lookup("orvdesk-locked"), std::nullopt);
    store_->Clear("orvdesk-locked");
    EXPECT_EQ(store_->Lookup("orvdesk-locked"), std::nullopt);
}

}  // namespace
}  // namespace orvdesk
