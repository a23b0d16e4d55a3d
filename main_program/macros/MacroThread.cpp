#include "MacroThread.h"

#include <QJSEngine>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSet>

#include "automation/Adaptor.h"
#include "automation/ArgumentLimits.h"
#include "automation/BusIntrospection.h"
#include "automation/NumberArguments.h"

namespace orvdesk {

namespace {

// On the macro thread: stand-ins that forward every read, write and call through the carrier.
// One stand-in per object, so that two reads of one object compare equal.
constexpr const char* kStandIns = R"JS(
(function (carrier) {
    var standIns = new Map();
    var numbers = new WeakMap();
    function give(value) {
        var id = (value !== null && typeof value === 'object') ? numbers.get(value) : undefined;
        return id === undefined ? value : { object: id };
    }
    // A member that does not exist reads as a function that throws its error at any use. Thrown
    // from the read itself, the engine would lose it in a call ("Property 'x' of object Error:
    // ... is not a function") and the macro would never hear which member it misspelt.
    function missing(message) {
        function fail() { throw new Error(message); }
        return new Proxy(fail, { apply: fail, construct: fail, get: fail, set: fail });
    }
    function take(answer, id, name) {
        if ('missing' in answer) return missing(answer.error);
        if ('error' in answer) throw new Error(answer.error);
        if ('object' in answer) return standIn(answer.object);
        if ('objects' in answer) return answer.objects.map(standIn);
        if ('function' in answer) {
            return function () {
                var args = [];
                for (var i = 0; i < arguments.length; ++i) args.push(give(arguments[i]));
                return take(carrier.call(id, name, args), id, name);
            };
        }
        return answer.value;
    }
    function standIn(id) {
        var known = standIns.get(id);
        if (known !== undefined) return known;
        var made = new Proxy({}, {
            get: function (target, name) {
                // A collection walks with for...of through its enumeration.
                if (name === Symbol.iterator) {
                    return function* () {
                        yield* take(carrier.call(id, 'NewEnum', []), id, 'NewEnum');
                    };
                }
                if (typeof name !== 'string') return undefined;
                return take(carrier.get(id, name), id, name);
            },
            set: function (target, name, value) {
                if (typeof name !== 'string') return false;
                take(carrier.set(id, name, give(value)), id, name);
                return true;
            }
        });
        standIns.set(id, made);
        numbers.set(made, id);
        return made;
    }
    return standIn;
})
)JS";

// On the user-interface thread: the three requests, done by script so that the engine makes
// every conversion it makes for a macro that holds the objects directly.
constexpr const char* kGet = "(function (o, n) { return o[n]; })";
// Returns nothing, so a write that succeeds answers an empty map; a write that throws gives an
// error object, which becomes the "error" answer.
constexpr const char* kSet = "(function (o, n, v) { o[n] = v; })";
// Passing o to apply keeps the method bound to its object, and the array that Call builds is
// spread into separate arguments.
constexpr const char* kCall = "(function (o, n, a) { return o[n].apply(o, a); })";

// Members every script object has, which the engine itself may ask for.
const QSet<QString> kScriptOwnMembers{"toString", "valueOf", "toJSON"};

// Words an error with the macro's own line. A frame such as "Total@file:macro:Total:12" gives 12;
// without a frame of that kind the error's lineNumber stands.
QString lineOf(const QJSValue& error) {
    // An error thrown by a stand-in of the program's objects was made in the stand-in's code:
    // the line that counts is the macro's, the first frame of the stack in the macro's code.
    int line = error.property("lineNumber").toInt();
    const QStringList frames = error.property("stack").toString().split(QLatin1Char('\n'));
    for (const QString& frame : frames) {
        if (!frame.contains(QLatin1String("@file:macro:")))
            continue;
        bool ok = false;
        const int framed = frame.section(QLatin1Char(':'), -1).toInt(&ok);
        if (ok)
            line = framed;
        // The search ends at the innermost macro frame even if its number cannot be read; a later
        // frame would name a caller, not the place that failed.
        break;
    }
    return error.toString() + " (line " + QString::number(line) + ")";
}

}  // namespace

// --- User-interface side ------------------------------------------------------------------------

MacroObjects::MacroObjects(QObject* parent) : QObject(parent), engine_(new QJSEngine(this)) {
    // The three helpers are compiled once and reused for every request.
    get_ = engine_->evaluate(kGet);
    set_ = engine_->evaluate(kSet);
    call_ = engine_->evaluate(kCall);
}

// The engine is a child of this object, so the QObject base destructor deletes it after the
// members that hold its values are gone.
MacroObjects::~MacroObjects() = default;

int MacroObjects::Register(QObject* object) {
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i].toQObject() == object)
            return static_cast<int>(i);
    // An object with a parent is left to that parent. One without a parent belongs to the engine,
    // and its entry in objects_ keeps it from being collected while this MacroObjects lives.
    QJSEngine::setObjectOwnership(
        object, object->parent() ? QJSEngine::CppOwnership : QJSEngine::JavaScriptOwnership);
    objects_.push_back(engine_->newQObject(object));
    return static_cast<int>(objects_.size() - 1);
}

std::optional<automation::Error> MacroObjects::TakeError() {
    auto error = std::move(error_);
    // A moved-from optional still counts as holding a value, so without the reset the next call
    // would report an error again.
    error_.reset();
    return error;
}

QVariantMap MacroObjects::answer(const QJSValue& value) {
    if (value.isArray()) {
        // A list of the program's objects (an enumeration) comes as their numbers.
        const int length = value.property("length").toInt();
        QVariantList numbers;
        for (int i = 0; i < length; ++i) {
            const QJSValue element = value.property(static_cast<quint32>(i));
            // One element that is no live object makes the whole list travel as a plain value. An
            // empty list never gets here and answers as an empty "objects" list, which the script
            // sees as an empty array.
            if (!element.isQObject() || element.toQObject() == nullptr)
                return {{"value", value.toVariant()}};
            numbers.append(Register(element.toQObject()));
        }
        return {{"objects", numbers}};
    }
    if (value.isError()) {
        // The program's own failure keeps its number and source for the macro's caller.
        if (auto failure = Adaptor::TakeError())
            error_ = std::move(failure);
        return {{"error", value.property("message").toString()}};
    }
    if (value.isQObject() && value.toQObject() != nullptr)
        return {{"object", Register(value.toQObject())}};
    if (value.isCallable())
        return {{"function", true}};
    // With no key in the map, the script reads answer.value as undefined.
    if (value.isUndefined())
        return {};
    return {{"value", value.toVariant()}};
}

// The reverse of the script's give: {object: 3} becomes objects_[3], so the program receives the
// real object. Any other value, or a number not in use, is converted as it is.
QJSValue MacroObjects::argument(const QVariant& value) {
    const QVariantMap standIn = value.toMap();
    if (value.typeId() == QMetaType::QVariantMap && standIn.contains("object")) {
        const auto id = standIn.value("object").toULongLong();
        if (id < objects_.size())
            return objects_[id];
    }
    return engine_->toScriptValue(value);
}

// An exception ends here and becomes the pending error. Callers may therefore read error_ directly
// after false, and value is replaced only when both checks pass.
bool MacroObjects::fitted(QVariant& value, QMetaType type, const QObject* object,
                          const QString& name) {
    try {
        const std::string source = MemberSource(object, name);
        CheckTextArgument(value, source);
        value = ClientNumber(value, type, source);
        return true;
    } catch (const automation::Error& error) {
        error_ = error;
        return false;
    }
}

// Example: with overloads f(int, QString) and f(int, double) and two arguments, index 0 gives int,
// while index 1 gives nothing because the types differ.
std::optional<QMetaType> MacroObjects::parameterType(const QObject* object, const QString& name,
                                                     qsizetype count, qsizetype index) {
    const QMetaObject* meta = object->metaObject();
    const QByteArray wanted = name.toUtf8();
    std::optional<QMetaType> found;
    // Starting past QObject's own methods keeps members such as deleteLater out of the match.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != wanted || method.parameterCount() != count ||
            method.methodType() == QMetaMethod::Signal)
            continue;
        const QMetaType type = method.parameterMetaType(static_cast<int>(index));
        if (found && *found != type)
            return std::nullopt;
        found = type;
    }
    return found;
}

// The macro gets only the text; number and source stay in error_ for TakeError. For a type
// "App.Branches" and the name "Count" the text ends in ": App.Branches.Count".
QVariantMap MacroObjects::refuse(std::uint32_t number, const QObject* object, const QString& name,
                                 const char* what) {
    const std::string member = InterfaceOf(object).toStdString() + "." + name.toStdString();
    error_ = automation::Error(number, member, std::string(what) + ": " + member);
    return {{"error", QString::fromStdString(error_->Description())}};
}

QVariantMap MacroObjects::refuseMissing(const QObject* object, const QString& name) {
    const QString type = InterfaceOf(object);
    // The macro knows the object by its class name, without the program's prefix.
    error_ = automation::Error(kNoSuchMember, (type + "." + name).toStdString(),
                               "\"" + name.toStdString() + "\" does not exist: " +
                                   type.section(QLatin1Char('.'), -1).toStdString() +
                                   " has no property or method of that name.");
    return {{"error", QString::fromStdString(error_->Description())}, {"missing", true}};
}

QVariantMap MacroObjects::Get(int id, const QString& name) {
    if (id < 0 || static_cast<std::size_t>(id) >= objects_.size())
        return {{"error", QStringLiteral("The object is gone.")}};
    // Use this reference only before answer runs: answer may register a new object, and growing
    // objects_ moves its elements.
    const QJSValue& object = objects_[static_cast<std::size_t>(id)];
    // A misspelt member is an error that names it, not a silent undefined.
    if (!HasMember(object.toQObject(), name) && !kScriptOwnMembers.contains(name)) {
        QVariantMap refused = refuseMissing(object.toQObject(), name);
        // Only a use of the member fails, where the macro's own error names it and its line.
        error_.reset();
        return refused;
    }
    return answer(get_.call({object, name}));
}

QVariantMap MacroObjects::Set(int id, const QString& name, const QVariant& value) {
    if (id < 0 || static_cast<std::size_t>(id) >= objects_.size())
        return {{"error", QStringLiteral("The object is gone.")}};
    const QJSValue& object = objects_[static_cast<std::size_t>(id)];
    const QMetaObject* meta = object.toQObject()->metaObject();
    const int property = meta->indexOfProperty(name.toUtf8().constData());
    // Existence is tested before writability, so a misspelt name is reported as missing, while the
    // name of a method, which has no property index, is reported as read-only.
    if (!HasMember(object.toQObject(), name)) {
        QVariantMap refused = refuseMissing(object.toQObject(), name);
        refused.remove("missing");
        return refused;
    }
    if (property < 0 || !meta->property(property).isWritable())
        return refuse(kReadOnly, object.toQObject(), name, "Property is read-only");
    QVariant given = value;
    if (!fitted(given, meta->property(property).metaType(), object.toQObject(), name))
        return {{"error", QString::fromStdString(error_->Description())}};
    return answer(set_.call({object, name, argument(given)}));
}

QVariantMap MacroObjects::Call(int id, const QString& name, const QVariantList& arguments) {
    if (id < 0 || static_cast<std::size_t>(id) >= objects_.size())
        return {{"error", QStringLiteral("The object is gone.")}};
    if (!HasMember(objects_[static_cast<std::size_t>(id)].toQObject(), name)) {
        QVariantMap refused = refuseMissing(objects_[static_cast<std::size_t>(id)].toQObject(), name);
        // Without the mark the call throws at once, instead of handing the macro a throwing
        // function as its result.
        refused.remove("missing");
        return refused;
    }
    QObject* target = objects_[static_cast<std::size_t>(id)].toQObject();
    // A copy, because fitted rewrites the numbers in place.
    QVariantList given = arguments;
    for (int i = 0; i < given.size(); ++i) {
        // The script engine would wrap a number round to fit a whole-number parameter; one that
        // does not fit is refused first. Where the overloads of this many arguments differ in
        // the parameter's type, the engine's own choice stands.
        const std::optional<QMetaType> type = parameterType(target, name, given.size(), i);
        if (type && !fitted(given[i], *type, target, name))
            return {{"error", QString::fromStdString(error_->Description())}};
    }
    // Built only after all arguments have passed, so a refused one leaves the method uncalled. No
    // arguments give an empty array.
    QJSValue list = engine_->newArray(static_cast<quint32>(given.size()));
    for (int i = 0; i < given.size(); ++i)
        list.setProperty(static_cast<quint32>(i), argument(given[i]));
    return answer(call_.call({objects_[static_cast<std::size_t>(id)], name, list}));
}

// --- Macro thread side --------------------------------------------------------------------------

namespace {
// The script engine hands a script's object (a stand-in's number, {object: n}) over as a value
// of its own, which only this thread's engine can read: it crosses as a plain map.
QVariant plain(const QVariant& value) {
    // An object reference becomes a QVariantMap here, the type that MacroObjects::argument looks
    // for.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}
}  // namespace

// Capturing locals by reference works because the blocking call returns only after the lambda has
// run. It must come from a thread other than that of objects_, or it would wait for itself.
QVariantMap MacroCarrier::get(int id, const QString& name) {
    QVariantMap result;
    QMetaObject::invokeMethod(
        &objects_, [&] { result = objects_.Get(id, name); }, Qt::BlockingQueuedConnection);
    return result;
}

QVariantMap MacroCarrier::set(int id, const QString& name, const QVariant& value) {
    QVariantMap result;
    // Converted before the hand-over, while still on the thread whose engine can read the value.
    const QVariant given = plain(value);
    QMetaObject::invokeMethod(
        &objects_, [&] { result = objects_.Set(id, name, given); }, Qt::BlockingQueuedConnection);
    return result;
}

QVariantMap MacroCarrier::call(int id, const QString& name, const QVariantList& arguments) {
    QVariantMap result;
    QVariantList given;
    for (const QVariant& argument : arguments)
        given.append(plain(argument));
    QMetaObject::invokeMethod(
        &objects_, [&] { result = objects_.Call(id, name, given); }, Qt::BlockingQueuedConnection);
    return result;
}

MacroThread::MacroThread(MacroObjects& objects) : objects_(objects) {
    thread_.setObjectName(QStringLiteral("Macros"));
    // Made without a parent, since Qt does not move an object that has one to another thread. Work
    // invoked on home_ runs on the macro thread, and deleting it deletes the engine and the
    // carrier.
    home_ = new QObject;
    home_->moveToThread(&thread_);
    thread_.start();
    // The engine is made, used and destroyed on the macro thread only.
    QMetaObject::invokeMethod(
        home_,
        [this] {
            engine_ = new QJSEngine(home_);
            carrier_ = new MacroCarrier(objects_);
            carrier_->setParent(home_);
            QJSEngine::setObjectOwnership(carrier_, QJSEngine::CppOwnership);
            standIn_ = engine_->evaluate(kStandIns).call({engine_->newQObject(carrier_)});
        },
        Qt::BlockingQueuedConnection);
}

// The interrupt comes first because the clean-up is queued behind a running macro and would
// otherwise wait for it to end by itself.
MacroThread::~MacroThread() {
    Stop();
    QMetaObject::invokeMethod(
        home_,
        [this] {
            // The value is released before the engine it belongs to is deleted.
            standIn_ = QJSValue();
            delete home_;
        },
        Qt::BlockingQueuedConnection);
    thread_.quit();
    // A QThread must have finished before it is destroyed, and quit only asks its event loop to
    // end.
    thread_.wait();
}

// Call this while no macro runs: it waits for the macro thread, and a macro may be waiting for the
// calling user-interface thread. The number is not checked here; an unknown one shows as "The
// object is gone." at the first use of a member.
void MacroThread::AddGlobal(const QString& name, int id) {
    QMetaObject::invokeMethod(
        home_, [&] { engine_->globalObject().setProperty(name, standIn_.call({id})); },
        Qt::BlockingQueuedConnection);
}

void MacroThread::Start(const QString& code, const QString& function, const QStringList& arguments,
                        std::function<void(const Outcome&)> done) {
    QObject* receiver = &objects_;
    // Captured by value, because Start returns before this runs. Several starts run one after
    // another in the order they were made.
    QMetaObject::invokeMethod(home_, [=, this] {
        // An interrupt left from an earlier Stop would abort this macro at once.
        engine_->setInterrupted(false);
        Outcome outcome;
        // Each way out goes through here, so done is called once per macro that runs. The
        // interrupt flag is read before it is cleared, or a stopped macro would look like an
        // ordinary failure.
        const auto finish = [&] {
            outcome.stopped = engine_->isInterrupted();
            engine_->setInterrupted(false);
            QMetaObject::invokeMethod(
                receiver, [done, outcome] { done(outcome); }, Qt::QueuedConnection);
        };
        // The declaration is evaluated afresh so that an edited set runs its newest code.
        const QJSValue declared = engine_->evaluate(code, "macro:" + function);
        if (declared.isError()) {
            outcome.failed = true;
            outcome.message = lineOf(declared);
            return finish();
        }
        QJSValue callable = engine_->globalObject().property(function);
        if (!callable.isCallable()) {
            outcome.failed = true;
            // The message stays empty here, so done has to tell this case by the flag.
            outcome.undeclared = true;
            return finish();
        }
        // Arguments arrive as text: for "1" and "2" a macro's a + b gives "12", not 3.
        QJSValueList values;
        for (const QString& argument : arguments)
            values << QJSValue(argument);
        const QJSValue result = callable.call(values);
        // An interrupted script also ends in an error, so a stopped macro has both failed and
        // stopped set.
        if (result.isError()) {
            outcome.failed = true;
            outcome.message = lineOf(result);
        } else if (!result.isUndefined() && !result.isNull()) {
            outcome.value = result.toString();
        }
        finish();
    });
}

// Only sets a flag and does not wait; the outcome still arrives through done. With no macro
// running, the flag stays set until the next Start clears it.
void MacroThread::Stop() {
    if (engine_ != nullptr)
        engine_->setInterrupted(true);
}

}  // namespace orvdesk
