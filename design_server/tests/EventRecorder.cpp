/*
 * Turns the events of a project into a list that tests can compare as text. The constructor
 * connects the recorder to the project and the destructor disconnects it. In between, each handler
 * hands its event name and arguments to record, which lets the argument types choose the addArg
 * overloads, stores the event and then calls OnEvent. Arguments become text at that moment, so a
 * describer set later does not change events already stored.
 */
#include "EventRecorder.h"

namespace brannoc::testing {

std::string RecordedEvent::Text() const {
    if (args.empty()) {
        return name;
    }
    std::string text = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The comma goes before each argument but the first: "1" and "3" become "1" and then ",3",
        // which leaves no comma before the closing bracket.
        text += (i == 0 ? "" : ",") + args[i];
    }
    return text + ")";
}

// The project must not be null, as it is used at once. It is handed the address of this object,
// which therefore has to stay where it is; only a weak pointer is kept, so the recorder does not
// prolong the project's life.
EventRecorder::EventRecorder(const std::shared_ptr<Project>& project) : project_(project) {
    project->Advise(this);
}

EventRecorder::~EventRecorder() {
    // The project may be gone before the recorder, and then there is nothing to disconnect from.
    // If it still exists, it must not be left with a pointer to a destroyed recorder.
    if (const auto project = project_.lock()) {
        project->Unadvise(this);
    }
}

std::vector<std::string> EventRecorder::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(events_.size());
    for (const auto& event : events_) {
        texts.push_back(event.Text());
    }
    return texts;
}

// The fold over the comma operator runs addArg from left to right, so args has the order of the
// call. With no arguments it does nothing, and Text gives the bare name. The template can be
// defined here because the handlers that use it are in the same source file.
template <typename... Args>
void EventRecorder::record(const char* name, const Args&... args) {
    RecordedEvent event;
    event.name = name;
    (addArg(event, args), ...);
    // Stored before OnEvent runs, so the callback finds the event in Events(). The callback gets
    // the local object and not the vector's element, because acting on the model may record
    // further events and move the elements.
    events_.push_back(event);
    if (OnEvent) {
        OnEvent(event);
    }
}

void EventRecorder::addArg(RecordedEvent& event, const BranchPtr& branch) const {
    // The shared pointer keeps the branch alive, so a test can still look at it after its removal
    // from the project. Two branches in one event are kept in argument order.
    event.branches.push_back(branch);
    event.args.push_back(DescribeBranch ? DescribeBranch(branch) : "branch");
}

void EventRecorder::addArg(RecordedEvent& event, const DevicePtr& device) const {
    // There is one slot for a device, so a second device argument would replace the first. No
    // handler here passes more than one.
    event.device = device;
    event.args.push_back(DescribeDevice ? DescribeDevice(device) : "device");
}

// Text has to arrive as std::string: a bare character pointer would choose the bool overload,
// since that conversion is built in and ranks higher.
void EventRecorder::addArg(RecordedEvent& event, const std::string& text) const {
    event.args.push_back(text);
}

void EventRecorder::addArg(RecordedEvent& event, bool flag) const {
    event.args.push_back(flag ? "True" : "False");
}

void EventRecorder::addArg(RecordedEvent& event, std::int64_t number) const {
    event.args.push_back(std::to_string(number));
}

namespace {

// Integers and enums are widened so that one overload writes them all.
template <typename T>
std::int64_t n(T value) {
    // Without the widening, a 16 or 32 bit integer would not compile as an argument, because its
    // conversions to bool and to std::int64_t rank equally.
    return static_cast<std::int64_t>(value);
}

}  // namespace

// The name is a plain literal that the compiler does not check against the method, so the two have
// to be changed together.
void EventRecorder::BranchAdd(const BranchPtr& b) {
    record("BranchAdd", b);
}
void EventRecorder::BranchCommentChange(const BranchPtr& b) {
    record("BranchCommentChange", b);
}
void EventRecorder::BranchCostChange(const BranchPtr& b) {
    record("BranchCostChange", b);
}
void EventRecorder::BranchInputChange(const BranchPtr& b, std::int16_t frequency) {
    record("BranchInputChange", b, n(frequency));
}
void EventRecorder::BranchNameChange(const BranchPtr& b) {
    record("BranchNameChange", b);
}
void EventRecorder::BranchParentChange(const BranchPtr& b) {
    record("BranchParentChange", b);
}
void EventRecorder::BranchRecalc(const BranchPtr& b, std::int32_t startIndex) {
    record("BranchRecalc", b, n(startIndex));
}
void EventRecorder::BranchReferenceChange(const BranchPtr& b) {
    record("BranchReferenceChange", b);
}
void EventRecorder::BranchRemove(const BranchPtr& b) {
    record("BranchRemove", b);
}
// Without a describer this reads "BranchSwap(branch,branch)", which does not show the order of the
// two.
void EventRecorder::BranchSwap(const BranchPtr& b1, const BranchPtr& b2) {
    record("BranchSwap", b1, b2);
}
void EventRecorder::DevicePropertyChange(orvdDevicePropertyEnum property, const DevicePtr& d) {
    record("DevicePropertyChange", n(property), d);
}
void EventRecorder::DeviceDefaultChange(orvdDeviceTypeEnum deviceType) {
    record("DeviceDefaultChange", n(deviceType));
}
void EventRecorder::DeviceAdd(const DevicePtr& d) {
    record("DeviceAdd", d);
}
void EventRecorder::DevicesLoad() {
    record("DevicesLoad");
}
void EventRecorder::DevicesReposition(orvdDeviceTypeEnum deviceType) {
    record("DevicesReposition", n(deviceType));
}
void EventRecorder::DeviceRemove(const DevicePtr& d) {
    record("DeviceRemove", d);
}
void EventRecorder::ItemAdd(const BranchPtr& b, std::int32_t index) {
    record("ItemAdd", b, n(index));
}
void EventRecorder::ItemAutoAdd(const BranchPtr& b, std::int32_t index) {
    record("ItemAutoAdd", b, n(index));
}
void EventRecorder::ItemAutoRemove(const BranchPtr& b, std::int32_t index) {
    record("ItemAutoRemove", b, n(index));
}
void EventRecorder::ItemChange(const BranchPtr& b, std::int32_t index) {
    record("ItemChange", b, n(index));
}
void EventRecorder::ItemLockChange(const BranchPtr& b, std::int32_t index) {
    record("ItemLockChange", b, n(index));
}
void EventRecorder::ItemMarkChange(const BranchPtr& b, std::int32_t index) {
    record("ItemMarkChange", b, n(index));
}
void EventRecorder::ItemMove(const BranchPtr& b, std::int32_t fromIndex, std::int32_t toIndex) {
    record("ItemMove", b, n(fromIndex), n(toIndex));
}
void EventRecorder::ItemNameChange(const BranchPtr& b, std::int32_t index) {
    record("ItemNameChange", b, n(index));
}
void EventRecorder::ItemPowerModeChange(const BranchPtr& b, std::int32_t index) {
    record("ItemPowerModeChange", b, n(index));
}
// The flag is passed without n, which would make it "1" instead of "True".
void EventRecorder::ItemRecalc(const BranchPtr& b, std::int32_t index, bool updateState) {
    record("ItemRecalc", b, n(index), updateState);
}
void EventRecorder::ItemRemove(const BranchPtr& b, std::int32_t index) {
    record("ItemRemove", b, n(index));
}
void EventRecorder::ItemStateChange(const BranchPtr& b, std::int32_t index,
                                    std::int16_t freqIndex) {
    record("ItemStateChange", b, n(index), n(freqIndex));
}
void EventRecorder::ItemSwap(const BranchPtr& b, std::int32_t index1, std::int32_t index2) {
    record("ItemSwap", b, n(index1), n(index2));
}
void EventRecorder::ItemThruLegChange(const BranchPtr& b, std::int32_t index) {
    record("ItemThruLegChange", b, n(index));
}
void EventRecorder::PowerSupplyRecalc(const BranchPtr& b, std::int32_t index,
                                      orvdResultEnum result) {
    record("PowerSupplyRecalc", b, n(index), n(result));
}
void EventRecorder::ProjectClear() {
    record("ProjectClear");
}
void EventRecorder::ProjectAppend(const std::string& file) {
    record("ProjectAppend", file);
}
void EventRecorder::ProjectLoad(const std::string& file) {
    record("ProjectLoad", file);
}
void EventRecorder::ProjectLoadAbort() {
    record("ProjectLoadAbort");
}
void EventRecorder::ProjectPreLoad(const std::string& file) {
    record("ProjectPreLoad", file);
}
void EventRecorder::ProjectPreSave(const std::string& file) {
    record("ProjectPreSave", file);
}
void EventRecorder::ProjectSave(const std::string& file) {
    record("ProjectSave", file);
}
void EventRecorder::ProjectSaveAbort() {
    record("ProjectSaveAbort");
}
void EventRecorder::PropertyChange(orvdPropertyEnum property) {
    record("PropertyChange", n(property));
}
void EventRecorder::RecalcAutoChange(orvdRecalcAutoEnum setting) {
    record("RecalcAutoChange", n(setting));
}
// The enumerator's number goes into the text, so renumbering orvdSettingsEnum changes the strings
// that tests expect.
void EventRecorder::SettingChange(orvdSettingsEnum setting) {
    record("SettingChange", n(setting));
}
void EventRecorder::StatusBar(bool setting) {
    record("StatusBar", setting);
}
void EventRecorder::StatusProgressUpdate(std::int32_t percentage) {
    record("StatusProgressUpdate", n(percentage));
}
// Despite the parameter's name this is an enum, and its number is recorded.
void EventRecorder::StatusUpdate(orvdStatusEnum statusText) {
    record("StatusUpdate", n(statusText));
}

}  // namespace brannoc::testing
