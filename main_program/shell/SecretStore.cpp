#include "SecretStore.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include <libsecret/secret.h>

#include "MainProgram.h"

namespace orvdesk {

namespace {

// E_FAIL: the keyring's own messages say what went wrong.
constexpr std::uint32_t kKeyringFailure = 0x80004005;

class MemoryStore : public SecretStore {
  public:
    std::optional<std::string> Lookup(const std::string& name) override {
        auto found = secrets_.find(name);
        if (found == secrets_.end())
            return std::nullopt;
        return found->second;
    }
    void Store(const std::string& name, const std::string& secret) override {
        secrets_[name] = secret;
    }
    void Clear(const std::string& name) override { secrets_.erase(name); }
    bool Persistent() const override { return false; }

  private:
    std::map<std::string, std::string> secrets_;
};

const SecretSchema* mailSchema() {
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.orvane.Mail";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "account";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &schema;
}

// Logs a keyring failure and frees the error.
void logFailure(GError* error, const std::string& source) {
    MainProgram::LogError(
        automation::Error(kKeyringFailure, source,
                          error && error->message ? error->message : "The keyring did not answer"),
        source);
    if (error)
        g_error_free(error);
}

// What a keyring store shares with its requests still on the way: a request that is answered
// after the store has gone finds nothing to update.
struct KeyringState {
    MemoryStore kept;  // until the keyring has taken a secret, or for good when it refuses
    int pending = 0;
    // Names with a store on its way. The keyring may answer two stores of one name in either
    // order, so a newer secret waits for the answer and then goes alone.
    std::set<std::string> sending;
    SecretStore::FailureNotice notice;
};

struct StoreRequest {
    std::weak_ptr<KeyringState> state;
    std::string name;
    std::string secret;
};

void keyringStored(GObject* source, GAsyncResult* result, gpointer data);

void sendStore(const std::shared_ptr<KeyringState>& state, const std::string& name,
               const std::string& secret) {
    ++state->pending;
    state->sending.insert(name);
    const std::string label = "Orvane Design mail password (" + name + ")";
    secret_password_store(mailSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(),
                          nullptr, keyringStored, new StoreRequest{state, name, secret},
                          "account", name.c_str(), nullptr);
}

void keyringStored(GObject* /*source*/, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<StoreRequest> request(static_cast<StoreRequest*>(data));
    GError* error = nullptr;
    const bool stored = secret_password_store_finish(result, &error) && error == nullptr;
    const auto state = request->state.lock();
    if (!state) {
        if (error)
            g_error_free(error);
        return;
    }
    --state->pending;
    state->sending.erase(request->name);
    if (stored) {
        // A newer secret of the same name may have come meanwhile: it goes now, and stays in
        // memory until the keyring has taken it.
        const auto kept = state->kept.Lookup(request->name);
        if (kept == request->secret)
            state->kept.Clear(request->name);
        else if (kept)
            sendStore(state, request->name, *kept);
        return;
    }
    // A cancelled prompt answers no error at all.
    const std::string why = error && error->message ? error->message
                                                    : "the keyring's prompt was cancelled";
    logFailure(error, "Orvdesk.SecretStore.Store");
    if (state->notice)
        state->notice(request->name, why);
}

// The freedesktop secret service (gnome-keyring, KWallet...) on the session bus. What it has
// not taken (yet) is kept in memory, which is looked at first.
class KeyringStore : public SecretStore {
  public:
    explicit KeyringStore(SecretService* service)
        : service_(service), state_(std::make_shared<KeyringState>()) {}
    ~KeyringStore() override { g_object_unref(service_); }
    KeyringStore(const KeyringStore&) = delete;
    KeyringStore& operator=(const KeyringStore&) = delete;

    std::optional<std::string> Lookup(const std::string& name) override {
        if (auto kept = state_->kept.Lookup(name))
            return kept;
        GError* error = nullptr;
        gchar* secret = secret_password_lookup_sync(mailSchema(), nullptr, &error, "account",
                                                    name.c_str(), nullptr);
        if (error) {
            logFailure(error, "Orvdesk.SecretStore.Lookup");
            return std::nullopt;
        }
        if (!secret)
            return std::nullopt;
        std::string result(secret);
        secret_password_free(secret);
        return result;
    }

    void Store(const std::string& name, const std::string& secret) override {
        state_->kept.Store(name, secret);
        if (!state_->sending.contains(name))
            sendStore(state_, name, secret);
    }

    void Clear(const std::string& name) override {
        state_->kept.Clear(name);
        GError* error = nullptr;
        secret_password_clear_sync(mailSchema(), nullptr, &error, "account", name.c_str(), nullptr);
        if (error)
            logFailure(error, "Orvdesk.SecretStore.Clear");
    }

    bool Persistent() const override { return true; }

    void SetFailureNotice(FailureNotice notice) override { state_->notice = std::move(notice); }

    void Settle() override {
        while (state_->pending > 0)
            g_main_context_iteration(nullptr, TRUE);
    }

  private:
    SecretService* service_;
    std::shared_ptr<KeyringState> state_;
};

// The bus named in the environment, or the per-user bus of a systemd session, which GLib finds
// on its own.
bool sessionBusKnown() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    return runtime && *runtime &&
           std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

}  // namespace

std::shared_ptr<SecretStore> SecretStore::Open() {
    // Without a session bus libsecret would try to start one for an X display; there is no
    // keyring to find then anyway.
    if (!sessionBusKnown())
        return Memory();
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (!service) {
        logFailure(error, "Orvdesk.SecretStore.Open");
        return Memory();
    }
    if (error)
        g_error_free(error);
    return std::make_shared<KeyringStore>(service);
}

std::shared_ptr<SecretStore> SecretStore::Memory() {
    return std::make_shared<MemoryStore>();
}

}  // namespace orvdesk
