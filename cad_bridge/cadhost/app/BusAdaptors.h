/*
 * Exposes one HostBus on D-Bus as six interfaces, each a QDBusAbstractAdaptor whose public slots
 * Qt exports as methods of the interface named in Q_CLASSINFO. The parameter and return types of a
 * slot fix its wire signature, so changing one changes the protocol for clients. The trailing
 * QDBusMessage is the exception: Qt fills it with the incoming call and leaves it out of the
 * signature, and it carries the caller that HostBus::BeginCall needs and the call that
 * HostBus::ReplyError answers. The adaptors hold nothing but a reference to the bus they share.
 */
#pragma once

// The host's bus interfaces, one adaptor each over the same HostBus; the members are
// described in HostBus.h.

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QString>

#include "HostBus.h"

namespace welmar::cadhost {

class WindowsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Welmar.CadHost.Windows")
  public:
    // HostBus makes the adaptors with new and keeps no pointer: the QObject parent owns them, so
    // they belong on the heap and must not be deleted by hand.
    explicit WindowsAdaptor(HostBus* bus);
  public slots:
    QList<qlonglong> TopWindows(const QDBusMessage& message);
    qlonglong ActivatedAt(const QDBusMessage& message);
    QList<qlonglong> Children(qlonglong window, const QDBusMessage& message);
    QString Title(qlonglong window, const QDBusMessage& message);
    QString ClassName(qlonglong window, const QDBusMessage& message);
    qlonglong Parent(qlonglong window, const QDBusMessage& message);
    qlonglong Owner(qlonglong window, const QDBusMessage& message);
    bool IsWindow(qlonglong window, const QDBusMessage& message);
    bool SetTitle(qlonglong window, const QString& title, const QDBusMessage& message);
    bool Activate(qlonglong window, const QDBusMessage& message);
    bool SetFocus(qlonglong window, const QDBusMessage& message);
    qlonglong Focus(const QDBusMessage& message);
    qlonglong WindowFromPoint(int x, int y, const QDBusMessage& message);
    qlonglong NativeId(qlonglong window, const QDBusMessage& message);

  private:
    // Not a slot, so it stays off the bus. In a slot body whose parameter is also called window,
    // the parameter hides this method, which then needs this->window(...).
    const Window& window(qlonglong handle);
    HostBus& bus_;
};

class InputAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Welmar.CadHost.Input")
  public:
    explicit InputAdaptor(HostBus* bus);
  public slots:
    // By the layout in HostBus.h, 0x41 is virtual key 0x41 going down, 0x80000041 the same key
    // going up and 0x40000041 the bare character 'A'.
    void Keys(qlonglong window, const QList<uint>& events, const QDBusMessage& message);
    void CopyData(qlonglong window, qlonglong dwData, const QByteArray& data,
                  const QDBusMessage& message);

  private:
    HostBus& bus_;
};

class MenusAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Welmar.CadHost.Menus")
  public:
    explicit MenusAdaptor(HostBus* bus);
  public slots:
    // Window and menu handles share the type qlonglong, so the compiler does not notice one passed
    // for the other.
    qlonglong GetMenu(qlonglong window, const QDBusMessage& message);
    int GetMenuItemCount(qlonglong menu, const QDBusMessage& message);
    QString GetMenuString(qlonglong menu, qlonglong item, uint flags, const QDBusMessage& message);
    qlonglong GetSubMenu(qlonglong menu, int position, const QDBusMessage& message);
    qlonglong GetMenuState(qlonglong menu, qlonglong item, uint flags, const QDBusMessage& message);
    qlonglong CreatePopupMenu(const QDBusMessage& message);
    bool AppendMenu(qlonglong menu, uint flags, qlonglong idOrPopup, const QString& text,
                    const QDBusMessage& message);
    bool InsertMenu(qlonglong menu, qlonglong item, uint flags, qlonglong idOrPopup,
                    const QString& text, const QDBusMessage& message);
    bool DeleteMenu(qlonglong menu, qlonglong item, uint flags, const QDBusMessage& message);
    bool DrawMenuBar(qlonglong window, const QDBusMessage& message);

  private:
    HostBus& bus_;
};

class WatchAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Welmar.CadHost.Watch")
  public:
    explicit WatchAdaptor(HostBus* bus);
  public slots:
    // The path names an object on the calling connection, so the client half of a WatchEntry has
    // to come from the message.
    bool Watch(qlonglong window, const QDBusObjectPath& watcher, const QDBusMessage& message);
    void Unwatch(qlonglong window, const QDBusObjectPath& watcher, const QDBusMessage& message);

  private:
    HostBus& bus_;
};

class AutomationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Welmar.CadHost.Automation")
  public:
    explicit AutomationAdaptor(HostBus* bus);
  public slots:
    // QDBusVariant keeps the wire type at "v" whatever type the member holds.
    QDBusVariant Get(const QDBusObjectPath& object, const QString& member,
                     const QDBusMessage& message);
    void Set(const QDBusObjectPath& object, const QString& member, const QDBusVariant& value,
             const QDBusMessage& message);
    QDBusVariant Call(const QDBusObjectPath& object, const QString& member,
                      const QVariantList& arguments, const QDBusMessage& message);

  private:
    HostBus& bus_;
};

// Made only when HostBus is constructed with testInterface true; otherwise these methods are
// absent from the object.
class TestAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Welmar.CadHost.Test")
  public:
    explicit TestAdaptor(HostBus* bus);
  public slots:
    void Click(qlonglong window, int x, int y, const QDBusMessage& message);
    void UserKeys(const QList<uint>& events, const QDBusMessage& message);
    void PickMenu(qlonglong id, const QDBusMessage& message);
    void HighlightMenu(qlonglong menu, qlonglong item, uint flags, const QDBusMessage& message);
    void OpenPopup(qlonglong popup, const QDBusMessage& message);
    bool Close(const QDBusMessage& message);
    QString State(const QDBusMessage& message);

  private:
    HostBus& bus_;
};

}  // namespace welmar::cadhost
