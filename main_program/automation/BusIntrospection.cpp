/*
 * Describes Qt objects in D-Bus terms, using nothing but their meta-objects. InterfaceXml builds
 * the introspection text from an object's properties, public methods and declared events, with
 * BusSignature translating C++ types to D-Bus type codes. HasMember answers whether a name belongs
 * to the object's own interface. Because the text is derived, a new Q_PROPERTY or Q_INVOKABLE
 * appears in it without a change here.
 */
#include "BusIntrospection.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QObject>
#include <QRegularExpression>

#include "Adaptor.h"

namespace orvdesk {

// The flag is set for a pointer to any class derived from QObject, so adaptor types count as well
// as QObject* itself.
bool IsObjectType(QMetaType type) {
    return type.flags().testFlag(QMetaType::PointerToQObject);
}

// Matches this exact list type only. A list of pointers to a derived class is a different type and
// would be described as "v".
bool IsObjectListType(QMetaType type) {
    return type == QMetaType::fromType<QList<QObject*>>();
}

// The object tests come first because these types have no case in the switch and would end up as
// "v". Float shares "d" with double, as D-Bus has no single-precision type. Anything not named,
// QVariant included, travels as a variant.
QString BusSignature(QMetaType type) {
    if (IsObjectType(type))
        return "o";
    if (IsObjectListType(type))
        return "ao";
    switch (type.id()) {
        case QMetaType::Bool:
            return "b";
        case QMetaType::Int:
            return "i";
        case QMetaType::Double:
        case QMetaType::Float:
            return "d";
        case QMetaType::QString:
            return "s";
        case QMetaType::QStringList:
            return "as";
        case QMetaType::QByteArray:
            return "ay";
        case QMetaType::QVariantMap:
            return "a{sv}";
        case QMetaType::QVariantList:
            return "av";
        default:
            return "v";
    }
}

// The search starts at the most derived class, so a subclass's own interface name wins over an
// inherited one. Without one the result is an empty string.
QString InterfaceOf(const QObject* object) {
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfClassInfo("D-Bus Interface");
    return index >= 0 ? QString::fromLatin1(meta->classInfo(index).value()) : QString();
}

bool HasMember(const QObject* object, const QString& name) {
    if (object == nullptr)
        return false;
    const QMetaObject* meta = object->metaObject();
    // Inherited members have the lowest indexes, so the base class's counts mark where the
    // object's own members begin.
    const QMetaObject& base = qobject_cast<const Adaptor*>(object) != nullptr
                                  ? Adaptor::staticMetaObject
                                  : QObject::staticMetaObject;
    const QByteArray wanted = name.toUtf8();
    const int property = meta->indexOfProperty(wanted.constData());
    // One comparison covers two cases: a missing property gives -1 and an inherited one an index
    // below the count. With a count of 1, indexes -1 and 0 fail and 1 passes.
    if (property >= base.propertyCount())
        return true;
    for (int i = base.methodCount(); i < meta->methodCount(); ++i) {
        // Only the name is compared, so any overload counts as a match whatever its arguments.
        const QMetaMethod method = meta->method(i);
        if (method.name() == wanted && method.methodType() != QMetaMethod::Signal &&
            method.access() == QMetaMethod::Public)
            return true;
    }
    return false;
}

// Events are declared as class info texts, a name followed by a bracketed list of two-word
// arguments. "Moved(a b, c d)" gives the event Moved with the arguments {a, b} and {c, d};
// "Moved()" gives one with none. Texts of another shape are skipped without an error.
QList<BusEvent> EventsOf(const QMetaObject& meta) {
    static const QRegularExpression declaration(R"(^\s*(\w+)\s*\((.*)\)\s*$)");
    QList<BusEvent> events;
    for (int i = 0; i < meta.classInfoCount(); ++i) {
        const QMetaClassInfo info = meta.classInfo(i);
        if (qstrcmp(info.name(), "D-Bus Event") != 0)
            continue;
        const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(info.value()));
        if (!match.hasMatch())
            continue;
        BusEvent event{match.captured(1), {}};
        for (const QString& argument : match.captured(2).split(',', Qt::SkipEmptyParts)) {
            // simplified() reduces runs of spaces to one, so the split gives no empty words.
            // value() returns an empty string for a missing word, where an index operator would be
            // out of range.
            const QStringList parts = argument.simplified().split(' ');
            event.arguments.append({parts.value(0), parts.value(1)});
        }
        events.append(event);
    }
    return events;
}

QString InterfaceXml(const QObject* object) {
    const QMetaObject* meta = object->metaObject();
    QString xml = QString("<interface name=\"%1\">").arg(InterfaceOf(object));
    // Starting after QObject's own members keeps objectName, and below deleteLater, out of the
    // published interface.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        xml += QString("<property name=\"%1\" type=\"%2\" access=\"%3\"/>")
                   .arg(property.name(), BusSignature(property.metaType()),
                        property.isWritable() ? "readwrite" : "read");
    }
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // A method with optional arguments is declared once, with all of them; the shorter
        // forms that the compiler made for the defaults answer calls but are not listed again.
        if (method.methodType() == QMetaMethod::Signal || method.access() != QMetaMethod::Public ||
            (method.attributes() & QMetaMethod::Cloned) != 0)
            continue;
        xml += QString("<method name=\"%1\">").arg(QString(method.name()));
        const QList<QByteArray> names = method.parameterNames();
        for (int p = 0; p < method.parameterCount(); ++p)
            xml += QString("<arg name=\"%1\" type=\"%2\" direction=\"in\"/>")
                       .arg(QString(names.value(p)), BusSignature(method.parameterMetaType(p)));
        // A void method gets no out argument. InputLevel(int FreqIndex), for instance, has the in
        // argument FreqIndex of type "i" and an unnamed out argument of type "d".
        if (method.returnMetaType().id() != QMetaType::Void)
            xml += QString("<arg type=\"%1\" direction=\"out\"/>")
                       .arg(BusSignature(method.returnMetaType()));
        xml += "</method>";
    }
    // Signals are taken from the declared events; Qt signals were left out by the method loop.
    for (const BusEvent& event : EventsOf(*meta)) {
        xml += QString("<signal name=\"%1\">").arg(event.name);
        for (const BusEvent::Argument& argument : event.arguments)
            xml += QString("<arg name=\"%1\" type=\"%2\"/>").arg(argument.name, argument.type);
        xml += "</signal>";
    }
    // Release is added by hand, so it is listed for each object whatever its class declares.
    xml += "<method name=\"Release\"/>";
    return xml + "</interface>";
}

}  // namespace orvdesk
