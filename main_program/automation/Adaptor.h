#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include <automation/Error.h>

namespace orvdesk {

class AdaptorSet;

// One QObject in front of one object of the design model or the shell: the same object serves
// bus clients (through the application server) and macros (through the script engine). Members
// never throw into Qt's meta-call: a failure is kept as the pending error of the call, which the
// bus answers as an error reply and a script sees as a thrown error.
class Adaptor : public QObject {
    Q_OBJECT
  public:
    explicit Adaptor(AdaptorSet& set);

    // The error the last member call left, cleared by reading it.
    static std::optional<automation::Error> TakeError();
    // Whether this adaptor stands for the object at `address`.
    virtual bool Holds(const void* address) const = 0;

  signals:
    // A change event of the object, named as its clients know it; object arguments are adaptors.
    void Event(const QString& name, const QVariantList& arguments);

  protected:
    AdaptorSet& set() const { return set_; }

    // Runs a member's body; a failure becomes the pending error and the result is the type's
    // empty value.
    template <typename Body>
    auto guarded(Body&& body) const -> decltype(body()) {
        using Result = decltype(body());
        try {
            return body();
        } catch (const automation::Error& error) {
            fail(error);
        } catch (const std::exception& error) {
            fail(automation::Error(automation::platform_error::InvalidProcedureCall,
                                   objectName().toStdString(), error.what()));
        }
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }

  private:
    void fail(const automation::Error& error) const;

    AdaptorSet& set_;
};

// The adaptors of one holder (a bus client's Application object, or one macro engine): one
// adaptor per object, so the same object keeps one identity, and all of them go with the set.
class AdaptorSet : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // The adaptor of `object`, made by `make` on first use; nullptr for no object.
    template <typename AdaptorType, typename Object, typename Make>
    QObject* Wrap(const Object* object, Make&& make) {
        if (object == nullptr)
            return nullptr;
        const void* key = object;
        if (const QPointer<Adaptor> known = adaptors_.value(key); known && known->Holds(key))
            return known.data();
        Adaptor* adaptor = make();
        adaptors_.insert(key, adaptor);
        return adaptor;
    }

    // The set's Application object, the one its shell objects answer for their `Application`
    // member; nullptr in a set that serves a lent project only.
    QObject* Application() const { return application_.data(); }
    void SetApplication(QObject* application) {
        if (!application_)
            application_ = application;
    }

  private:
    QHash<const void*, QPointer<Adaptor>> adaptors_;
    QPointer<QObject> application_;
};

// Text conversions between the model's UTF-8 and Qt.
inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string ss(const QString& text) {
    return text.toStdString();
}

// Raises the "object is gone" error of an adaptor whose object was removed.
[[noreturn]] void RaiseRemoved(const char* source, const char* what);

}  // namespace orvdesk
