#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

class QObject;
struct QMetaObject;

namespace orvdesk {

// What an adaptor's meta-object says about it on the bus: the bus server dispatches calls by
// the same meta-object, so what is declared here is what answers.

// Whether values of `type` are adaptors, which travel as object paths.
bool IsObjectType(QMetaType type);
// Whether values of `type` are lists of adaptors (an enumeration, a new collection).
bool IsObjectListType(QMetaType type);
// The D-Bus type code of a value of `type`.
QString BusSignature(QMetaType type);
// The interface an adaptor declares ("Brannoc.Project"); empty for an object that is none.
QString InterfaceOf(const QObject* object);

// Whether `name` is a property or method that the class of `object` declares for its clients
// (not one that every Qt object has).
bool HasMember(const QObject* object, const QString& name);

// One change event of a class, as its "D-Bus Event" class info declares it:
// "ItemMove(o Branch, i FromIndex, i ToIndex)".
struct BusEvent {
    struct Argument {
        QString type;
        QString name;
    };
    QString name;
    QList<Argument> arguments;
};
QList<BusEvent> EventsOf(const QMetaObject& meta);

// The <interface> element of an adaptor: its properties, its methods (each once, with every
// argument, optional ones included), its events as signals, and Release.
QString InterfaceXml(const QObject* object);

}  // namespace orvdesk
