/*
 * Presents a project living in another process as a tree of branches and items, reading it over
 * the bus on demand. Roots, Children and PathTo first make sure that readParents has built fed_,
 * the map from a feeding item to its branches, then turn object paths into nodes with batched
 * reads. Two caches, fed_ and symbolOfDevice_, save calls and are dropped when project events say
 * they may be stale. Once the lender leaves the bus, gone_ makes these methods answer with
 * nothing. LendOverBus builds such a project for a caller and decides which process to ask for it.
 */
#include "LentProject.h"

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

#include <automation/Error.h>

#include "controller/CADTools.h"

namespace welmar {
namespace {

constexpr const char* kProject = "Brannoc.Project";
constexpr const char* kBranches = "Brannoc.Branches";
constexpr const char* kBranch = "Brannoc.Branch";
constexpr const char* kItem = "Brannoc.BranchItem";
constexpr const char* kDevice = "Brannoc.Device";
constexpr const char* kCadItem = "Brannoc.CadItem";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kSource = "Welmar.LentProject";
constexpr const char* kNone = "/";
constexpr const char* kMainProgram = "Orvdesk.Application";
// A caller that only passes a path on (a shell's single call) waits for the answer and serves
// nothing: its first answer is not waited for long, so that it hears of its mistake at once. A
// caller that lends its own project answers from its message loop while it waits, well within
// this.
constexpr int kCallerReplyMs = 1'500;

// The project events after which the view's branches and items may read differently.
constexpr const char* kShapeEvents[] = {
    "BranchAdd",    "BranchNameChange",  "BranchParentChange",
    "BranchRemove", "BranchSwap",        "ItemAdd",
    "ItemAutoAdd",  "ItemAutoRemove",    "ItemChange",
    "ItemMove",     "ItemNameChange",    "ItemRemove",
    "ItemSwap",     "ItemThruLegChange", "ProjectAppend",
    "ProjectClear", "ProjectLoad",       "DevicePropertyChange"};

// A value that is not an object path gives an empty string, which differs from "/", the lender's
// way of saying that there is no object.
QString pathOf(const QVariant& value) {
    return value.value<QDBusObjectPath>().path();
}

// A count the lender answered; one below zero reads as none, so nothing is sized from it.
int countOf(const QVariant& value) {
    return std::max(0, value.toInt());
}

QString textOf(const QVariant& value) {
    return value.toString();
}

// The lender's error replies carry the error number in their name ("Orvdesk.Error.E0000000D")
// and its source before the description.
automation::Error errorOf(const QDBusMessage& reply) {
    // The match is tied to the end of the name and takes exactly eight hex digits, so the number
    // fits 32 bits: "Orvdesk.Error.E0000000D" gives 13. Other errors, a timeout among them, have
    // no such ending and become ObjectNotSet.
    static const QRegularExpression numbered(QStringLiteral("\\.E([0-9A-Fa-f]{8})$"));
    const QRegularExpressionMatch match = numbered.match(reply.errorName());
    if (!match.hasMatch()) {
        return automation::Error(
            automation::platform_error::ObjectNotSet, kSource,
            "The lent project could not be read: " + reply.errorMessage().toStdString());
    }
    const auto number = static_cast<std::uint32_t>(match.captured(1).toUInt(nullptr, 16));
    const QString text = reply.errorMessage();
    // Only the first ": " splits the text: "Project: Bad key: 7" gives the source "Project" and
    // the description "Bad key: 7". Without one, the whole text is the description and kSource
    // stands in as source.
    const qsizetype colon = text.indexOf(QStringLiteral(": "));
    if (colon < 0)
        return automation::Error(number, kSource, text.toStdString());
    return automation::Error(number, text.left(colon).toStdString(),
                             text.mid(colon + 2).toStdString());
}

// The argument names both the property in the error source and the noun in the text: "Device"
// gives "Welmar.ItemValues.Device" and "The item has no device."
[[noreturn]] void notSet(const char* what) {
    throw automation::Error(automation::platform_error::ObjectNotSet,
                            std::string("Welmar.ItemValues.") + what,
                            std::string("The item has no ") +
                                (std::string(what) == "Device" ? "device" : "branch") + ".");
}

// The values of an item of a lent project, each read from the lender when it is asked for.
class LentItemValues : public ItemValues {
  public:
    LentItemValues(const LentProject& project, QString path)
        : project_(project), path_(std::move(path)) {}

    // Takes two round trips, one for the branch's path and one for its name. An item without a
    // branch throws instead of giving an empty name.
    std::string BranchName() const override {
        const QString branch = pathOf(get(path_, kItem, "Branch"));
        if (branch == kNone)
            notSet("Branch");
        return textOf(get(branch, kBranch, "Name")).toStdString();
    }
    std::int16_t CableLength() const override {
        return static_cast<std::int16_t>(get(path_, kItem, "CableLength").toInt());
    }
    std::string Comment() const override { return text("Comment"); }
    automation::Currency Cost() const override { return amount("Cost"); }
    automation::Currency Current() const override { return amount("Current"); }
    std::string DeviceName() const override {
        const QString device = pathOf(get(path_, kItem, "Device"));
        if (device == kNone)
            notSet("Device");
        return textOf(get(device, kDevice, "Name")).toStdString();
    }
    std::int16_t DropCount() const override {
        return static_cast<std::int16_t>(get(path_, kItem, "DropCount").toInt());
    }
    std::int32_t PowerMode() const override { return get(path_, kItem, "PowerMode").toInt(); }
    std::string Name() const override { return text("Name"); }
    automation::Variant Tag() const override {
        // Nothing travels the bus as an empty text.
        const QVariant tag = get(path_, kItem, "Tag");
        // Numbers of every listed width become a double, so a tag of 5 reads as 5.0. Other types
        // are taken as text, and an empty text becomes an empty Variant.
        switch (tag.typeId()) {
            case QMetaType::Bool:
                return automation::Variant(tag.toBool());
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Double:
                return automation::Variant(tag.toDouble());
            default:
                return tag.toString().isEmpty() ? automation::Variant()
                                                : automation::Variant(tag.toString().toStdString());
        }
    }
    automation::Currency Voltage() const override { return amount("Voltage"); }
    // The supply is an item too, so it is wrapped in the same class and read just as lazily; null
    // means that the item has none.
    std::unique_ptr<ItemValues> PowerSupply() const override {
        const QString supply = pathOf(get(path_, kItem, "PowerSupply"));
        if (supply == kNone)
            return nullptr;
        return std::make_unique<LentItemValues>(project_, supply);
    }

  private:
    QVariant get(const QString& path, const char* interface, const char* property) const {
        return project_.ReadOne(LentProject::Read::Property(path, interface, property));
    }
    std::string text(const char* property) const {
        return textOf(get(path_, kItem, property)).toStdString();
    }
    automation::Currency amount(const char* property) const {
        return automation::Currency::FromDouble(get(path_, kItem, property).toDouble());
    }

    // Held by reference, as every read goes through it: the project has to outlive these values.
    const LentProject& project_;
    QString path_;
};

}  // namespace

// Throws automation::Error when the project cannot be read, and does so before subscribing to its
// events. firstReplyMs limits only this first read; later reads use the timeout of their own call.
LentProject::LentProject(QDBusConnection bus, QString lender, QString path, int firstReplyMs)
    : bus_(std::move(bus)),
      lender_(std::move(lender)),
      path_(std::move(path)),
      watcher_(lender_, bus_, QDBusServiceWatcher::WatchForUnregistration) {
    if (lender_.isEmpty() || !bus_.isConnected()) {
        throw automation::Error(automation::platform_error::ObjectNotSet, kSource,
                                "A project can only be lent across the session bus.");
    }
    // Any object of the lender's answers a property it does not have with an error, so reading
    // Branches proves that the path is a project.
    branches_ =
        pathOf(ReadAll({Read::Property(path_, kProject, "Branches")}, firstReplyMs).front());
    // An empty path means that the answer was not an object path at all; "/" means that there is
    // no such object.
    if (branches_ == kNone || branches_.isEmpty()) {
        throw automation::Error(automation::platform_error::ObjectNotSet, kSource,
                                "The lent object has no branches.");
    }
    // Every event goes to one slot taking the raw message, whatever arguments the event carries;
    // projectEvent tells them apart by member name.
    for (const char* event : kShapeEvents) {
        bus_.connect(lender_, path_, kProject, QString::fromLatin1(event), this,
                     SLOT(projectEvent(QDBusMessage)));
    }
    connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        // The flag is set before changed() runs, so a view that reads again from its Changed
        // handler gets empty lists instead of waiting on a process that has left.
        gone_ = true;
        changed();
    });
}

LentProject::~LentProject() {
    for (const char* event : kShapeEvents) {
        bus_.disconnect(lender_, path_, kProject, QString::fromLatin1(event), this,
                        SLOT(projectEvent(QDBusMessage)));
    }
}

// Sends every call before waiting for the first reply, so a batch costs about one round trip and
// not one per read. The values come back in the order of the reads, which callers rely on when
// they index them. The first error reply, in that order, throws, and the whole batch is lost.
std::vector<QVariant> LentProject::ReadAll(const std::vector<Read>& reads, int timeoutMs) const {
    std::vector<QDBusPendingCall> pending;
    pending.reserve(reads.size());
    for (const Read& read : reads) {
        QDBusMessage message;
        if (read.method) {
            message =
                QDBusMessage::createMethodCall(lender_, read.path, read.interface, read.member);
            message.setArguments(read.arguments);
        } else {
            message = QDBusMessage::createMethodCall(lender_, read.path, kProperties,
                                                     QStringLiteral("Get"));
            message.setArguments({read.interface, read.member});
        }
        pending.push_back(bus_.asyncCall(message, timeoutMs));
    }
    std::vector<QVariant> values;
    values.reserve(reads.size());
    for (QDBusPendingCall& call : pending) {
        call.waitForFinished();
        const QDBusMessage reply = call.reply();
        if (reply.type() != QDBusMessage::ReplyMessage)
            throw errorOf(reply);
        QVariant value = reply.arguments().value(0);
        // Properties.Get wraps its answer in a variant while a method call may answer directly;
        // unwrapping here lets callers treat both alike.
        if (value.userType() == qMetaTypeId<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        values.push_back(std::move(value));
    }
    return values;
}

// Builds fed_ by asking each branch for its parent item. Root branches answer "/" and so collect
// under that key: if B1 is a root and item I7 feeds B2 and B3, fed_ holds "/" with B1 and I7 with
// B2, B3.
void LentProject::readParents() {
    fed_.clear();
    const int count = countOf(ReadOne(Read::Property(branches_, kBranches, "Count")));
    std::vector<Read> reads;
    reads.reserve(static_cast<std::size_t>(count));
    // The lender's collection counts from 1, so the last index is count itself.
    for (int i = 1; i <= count; ++i)
        reads.push_back(
            Read::Method(branches_, kBranches, "Item", {QVariant::fromValue(QDBusVariant(i))}));
    std::vector<QString> branches;
    branches.reserve(reads.size());
    for (const QVariant& value : ReadAll(reads))
        branches.push_back(pathOf(value));
    reads.clear();
    for (const QString& branch : branches)
        reads.push_back(Read::Property(branch, kBranch, "ParentItem"));
    const std::vector<QVariant> parents = ReadAll(reads);
    for (std::size_t i = 0; i < branches.size(); ++i)
        fed_[pathOf(parents[i])].push_back(branches[i]);
    // Set last: if a read throws, the flag stays false and the next request starts over from an
    // empty map.
    parentsRead_ = true;
}

// Three reads per branch go out in one batch, so branch i finds its name at 3i, its key at 3i + 1
// and its item count at 3i + 2; for i = 2 these are 6, 7 and 8. The order of the pushes and these
// offsets must change together.
std::vector<ProjectNode> LentProject::branchNodes(const std::vector<QString>& branches) {
    std::vector<Read> reads;
    reads.reserve(branches.size() * 3);
    for (const QString& branch : branches) {
        reads.push_back(Read::Property(branch, kBranch, "Name"));
        reads.push_back(Read::Property(branch, kBranch, "Key"));
        reads.push_back(Read::Property(branch, kBranch, "ItemCount"));
    }
    const std::vector<QVariant> values = ReadAll(reads);
    std::vector<ProjectNode> nodes;
    nodes.reserve(branches.size());
    for (std::size_t i = 0; i < branches.size(); ++i) {
        ProjectNode node;
        node.kind = ProjectNode::Kind::Branch;
        node.id = branches[i].toStdString();
        const QString name = textOf(values[3 * i]);
        // A branch without a name is shown by its key.
        node.text = (name.isEmpty() ? textOf(values[3 * i + 1]) : name).toStdString();
        node.hasChildren = values[3 * i + 2].toInt() > 0;
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// Needs fed_ to be current, because hasChildren is taken from it and not asked of the lender;
// Children and PathTo see to that before calling.
std::vector<ProjectNode> LentProject::itemNodes(const std::vector<QString>& items) {
    std::vector<Read> reads;
    reads.reserve(items.size() * 3);
    for (const QString& item : items) {
        reads.push_back(Read::Property(item, kItem, "Name"));
        reads.push_back(Read::Property(item, kItem, "KeyinCode"));
        reads.push_back(Read::Property(item, kItem, "Device"));
    }
    const std::vector<QVariant> values = ReadAll(reads);

    // Each device's symbol once: a plant has a few dozen devices for thousands of items.
    std::vector<QString> devices;
    // Collects the devices not yet in the cache, each once, so that a hundred items sharing one
    // new device cause a single lookup.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QString device = pathOf(values[3 * i + 2]);
        if (device != kNone && !symbolOfDevice_.contains(device) &&
            std::find(devices.begin(), devices.end(), device) == devices.end())
            devices.push_back(device);
    }
    if (!devices.empty()) {
        std::vector<Read> symbolReads;
        for (const QString& device : devices)
            symbolReads.push_back(Read::Property(device, kDevice, "CadItem"));
        // Finding a symbol takes two batches, first the device's CadItem and then that object's
        // Symbol, since the second path is known only from the first answer.
        const std::vector<QVariant> symbols = ReadAll(symbolReads);
        symbolReads.clear();
        std::vector<QString> withSymbol;
        for (std::size_t i = 0; i < devices.size(); ++i) {
            const QString symbol = pathOf(symbols[i]);
            if (symbol == kNone) {
                // Zero is stored for a device without a CAD item too, so it is not asked about
                // again for the next items.
                symbolOfDevice_.insert(devices[i], 0);
            } else {
                // withSymbol and symbolReads grow together, which is what lets ids[i] be matched
                // to its device below; devices that were skipped would shift the indexes
                // otherwise.
                withSymbol.push_back(devices[i]);
                symbolReads.push_back(Read::Property(symbol, kCadItem, "Symbol"));
            }
        }
        const std::vector<QVariant> ids = ReadAll(symbolReads);
        for (std::size_t i = 0; i < withSymbol.size(); ++i)
            symbolOfDevice_.insert(withSymbol[i], ids[i].toInt());
    }

    std::vector<ProjectNode> nodes;
    nodes.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        ProjectNode node;
        node.kind = ProjectNode::Kind::Item;
        node.id = items[i].toStdString();
        const QString name = textOf(values[3 * i]);
        node.text = (name.isEmpty() ? textOf(values[3 * i + 1]) : name).toStdString();
        // An item without a device has "/" here, which is not put in the cache, so its symbol
        // falls back to 0.
        node.symbol = symbolOfDevice_.value(pathOf(values[3 * i + 2]), 0);
        node.hasChildren = fed_.contains(items[i]);
        nodes.push_back(std::move(node));
    }
    return nodes;
}

std::vector<ProjectNode> LentProject::Roots() {
    if (gone_)
        return {};
    if (!parentsRead_)
        readParents();
    // Root branches are those whose parent item is "/"; a project without branches gives an empty
    // list.
    return branchNodes(fed_.value(kNone));
}

std::vector<ProjectNode> LentProject::Children(const ProjectNode& parent) {
    if (gone_)
        return {};
    if (!parentsRead_)
        readParents();
    const QString path = QString::fromStdString(parent.id);
    // An item's children are the branches it feeds, already known from fed_; a branch's children
    // are its items, which have to be asked for one index at a time.
    if (parent.kind == ProjectNode::Kind::Item)
        return branchNodes(fed_.value(path));
    const int count = countOf(ReadOne(Read::Property(path, kBranch, "ItemCount")));
    std::vector<Read> reads;
    reads.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i)
        reads.push_back(Read::Method(path, kBranch, "Item", {i}));
    std::vector<QString> items;
    items.reserve(reads.size());
    for (const QVariant& value : ReadAll(reads))
        items.push_back(pathOf(value));
    return itemNodes(items);
}

// Returns the nodes from the root down, with branch and item alternating: for item I9 in branch B2
// fed by item I7 of root branch B1, the result is B1, I7, B2, I9. It is empty when an item on the
// way has no branch.
std::vector<ProjectNode> LentProject::PathTo(const std::string& itemId) {
    if (gone_)
        return {};
    if (!parentsRead_)
        readParents();
    // Up from the item: its branch, the item feeding that branch, and so on to a root branch.
    std::vector<QString> items;
    std::vector<QString> branches;
    QString item = QString::fromStdString(itemId);
    while (item != kNone) {
        // Each item above the starting one feeds a branch and so is a key of fed_, and "/" is a
        // key for the root. In the example of I9 there are two keys and two items, so a walk that
        // collects more items than keys must be repeating itself.
        if (items.size() > static_cast<std::size_t>(fed_.size()))
            return {};  // a loop: not a tree the view can show
        // Inserting at the front turns the upward walk into root-first order and keeps items[i]
        // inside branches[i].
        items.insert(items.begin(), item);
        const QString branch = pathOf(ReadOne(Read::Property(item, kItem, "Branch")));
        if (branch == kNone)
            return {};
        branches.insert(branches.begin(), branch);
        item = pathOf(ReadOne(Read::Property(branch, kBranch, "ParentItem")));
    }
    const std::vector<ProjectNode> branchList = branchNodes(branches);
    const std::vector<ProjectNode> itemList = itemNodes(items);
    std::vector<ProjectNode> path;
    for (std::size_t i = 0; i < items.size(); ++i) {
        path.push_back(branchList[i]);
        path.push_back(itemList[i]);
    }
    return path;
}

// Reads the key only to learn whether the item still answers; the values themselves are fetched
// later, on each request. An error of any kind, a timeout included, gives null.
std::shared_ptr<const ItemValues> LentProject::Values(const std::string& itemId) {
    if (gone_)
        return nullptr;
    const QString path = QString::fromStdString(itemId);
    try {
        // A removed item answers with an error.
        ReadOne(Read::Property(path, kItem, "Key"));
    } catch (const automation::Error&) {
        return nullptr;
    }
    return std::make_shared<LentItemValues>(*this, path);
}

CadToolsObject::LendProject LendOverBus(QDBusConnection bus) {
    return
        [bus](CADTools& tools, const QString& lender, const QDBusObjectPath& path, QString& why) {
            // The main program lends its own project; a client of the main program's automation
            // may also pass the path of a project it reached there, so the main program is asked
            // first and answers at once either way.
            QStringList owners;
            if (bus.interface() != nullptr) {
                // serviceOwner gives the unique connection name, the same form as the lender's
                // name taken from a message, so the two can be compared to avoid asking one
                // process twice.
                const QString mainProgram = bus.interface()->serviceOwner(kMainProgram).value();
                if (!mainProgram.isEmpty())
                    owners << mainProgram;
            }
            if (!owners.contains(lender))
                owners << lender;
            std::optional<automation::Error> first;
            for (const QString& owner : owners) {
                try {
                    // The caller waits for this call's answer whoever else is asked: it is
                    // not kept waiting longer than its own first answer takes.
                    const int firstReplyMs =
                        owner == lender ? kCallerReplyMs : LentProject::kReplyTimeoutMs;
                    tools.SetProject(
                        std::make_shared<LentProject>(bus, owner, path.path(), firstReplyMs));
                    return true;
                } catch (const automation::Error& error) {
                    // Keeps the error of the first process asked. The list always holds at least
                    // the lender, so once the loop ends without success there is an error to
                    // report.
                    if (!first)
                        first = error;
                }
            }
            why = QString::fromStdString(first->Description());
            return false;
        };
}

void LentProject::projectEvent(const QDBusMessage& message) {
    // Reading which item feeds which branch costs two calls per branch: it is read again only
    // after an event that may have changed it, not after every edit of an item.
    static const QStringList keepFeeds{"ItemAdd",           "ItemAutoAdd",         "ItemAutoRemove",
                                       "ItemMove",          "ItemNameChange",      "ItemSwap",
                                       "ItemThruLegChange", "DevicePropertyChange"};
    const QString event = message.member();
    // These events can change which symbol a device shows, so the cached symbols go even where the
    // feeding map is kept.
    if (event == "DevicePropertyChange" || event.startsWith("Project"))
        symbolOfDevice_.clear();
    // After ItemAdd, for example, the view is told to read again but fed_ stays. ItemRemove is not
    // in the list and goes on to changed(), since a branch may have lost its feeding item.
    if (keepFeeds.contains(event)) {
        if (Changed)
            Changed();
        return;
    }
    changed();
}

// Drops both caches before calling Changed, because the handler may read the tree at once and
// would otherwise get the old one. Nothing is fetched here; the next request reads the parents
// again.
void LentProject::changed() {
    parentsRead_ = false;
    symbolOfDevice_.clear();
    if (Changed)
        Changed();
}

}  // namespace welmar
