#pragma once

#include <QJSValue>
#include <QObject>
#include <QThread>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

#include <automation/Error.h>

class QJSEngine;

namespace orvdesk {

// Macros run on a thread of their own, so that the windows keep answering while one runs and
// the user can stop one that never ends. The program's objects stay on the user-interface thread:
// a script holds stand-ins, and every property read, write and call on one is carried out there,
// one at a time, while the script waits. So the design is only ever touched from one thread.

// The user-interface side: the program's objects, as one script engine there sees them.
class MacroObjects : public QObject {
    Q_OBJECT
  public:
    explicit MacroObjects(QObject* parent = nullptr);
    ~MacroObjects() override;

    // The number a script's stand-in uses for `object`.
    int Register(QObject* object);
    // The error of the program's objects that the last failed member left; cleared by reading.
    std::optional<automation::Error> TakeError();

    // Each answers a map: "value", "object" (a number), "objects" (a list of numbers),
    // "function", "error" (a message), or nothing for undefined.
    QVariantMap Get(int id, const QString& name);
    QVariantMap Set(int id, const QString& name, const QVariant& value);
    QVariantMap Call(int id, const QString& name, const QVariantList& arguments);

  private:
    static constexpr std::uint32_t kReadOnly = 383;
    static constexpr std::uint32_t kNoSuchMember = 438;

    QVariantMap answer(const QJSValue& value);
    // Fails a request for `name` of `object` with `number`, naming the member.
    QVariantMap refuse(std::uint32_t number, const QObject* object, const QString& name,
                       const char* what);
    // Fails a request for a member `object` does not have, naming it; the answer is marked
    // so that the macro's stand-in throws the error wherever the member is used.
    QVariantMap refuseMissing(const QObject* object, const QString& name);
    QJSValue argument(const QVariant& value);
    // Makes `value` the number a member of `type` takes; false, with the member's refusal as
    // the pending error, for one that the type cannot hold, a text that is no number, or a text
    // longer than any member keeps.
    bool fitted(QVariant& value, QMetaType type, const QObject* object, const QString& name);
    // The type of argument `index` of the member `name` called with `count` arguments; nothing
    // when no method or several differing ones would take it.
    static std::optional<QMetaType> parameterType(const QObject* object, const QString& name,
                                                  qsizetype count, qsizetype index);

    QJSEngine* engine_;
    QJSValue get_;
    QJSValue set_;
    QJSValue call_;
    std::vector<QJSValue> objects_;
    std::optional<automation::Error> error_;
};

// The macro thread's side of the stand-ins: carries each request to the objects and waits.
class MacroCarrier : public QObject {
    Q_OBJECT
  public:
    explicit MacroCarrier(MacroObjects& objects) : objects_(objects) {}

    Q_INVOKABLE QVariantMap get(int id, const QString& name);
    Q_INVOKABLE QVariantMap set(int id, const QString& name, const QVariant& value);
    Q_INVOKABLE QVariantMap call(int id, const QString& name, const QVariantList& arguments);

  private:
    MacroObjects& objects_;
};

// The macro thread and the script engine that lives on it.
class MacroThread {
  public:
    struct Outcome {
        bool failed = false;
        bool stopped = false;     // interrupted on the user's request
        bool undeclared = false;  // the code declares no function of that name
        QString value;            // the result as text
        QString message;          // what went wrong, with its line
    };

    explicit MacroThread(MacroObjects& objects);
    ~MacroThread();

    // Makes the object registered as `id` a global of the scripts under `name`.
    void AddGlobal(const QString& name, int id);
    // Declares `code` and calls its function `function`. Returns at once; `done` is called on
    // the user-interface thread when the macro has ended.
    void Start(const QString& code, const QString& function, const QStringList& arguments,
               std::function<void(const Outcome&)> done);
    // Asks the running macro to stop; safe from any thread.
    void Stop();

  private:
    QThread thread_;
    QObject* home_ = nullptr;  // lives on the macro thread
    QJSEngine* engine_ = nullptr;
    MacroCarrier* carrier_ = nullptr;
    QJSValue standIn_;
    MacroObjects& objects_;
};

}  // namespace orvdesk
