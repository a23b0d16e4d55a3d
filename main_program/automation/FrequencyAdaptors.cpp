/*
 * Carries out the bus calls on the frequency list and on single frequencies by forwarding them to
 * the model. A member runs its body inside guarded, fetches the model object through list() or
 * frequency(), calls the member of the same purpose there and wraps any object that comes back. No
 * value is cached here, so a read shows the model's present state.
 */
#include "FrequencyAdaptors.h"

#include "CatalogueArguments.h"
#include "ModelAdaptors.h"

namespace orvdesk {

// --- Frequencies --------------------------------------------------------------------------------

FrequenciesAdaptor::FrequenciesAdaptor(AdaptorSet& set,
                                       const std::shared_ptr<brannoc::Frequencies>& list)
    : Adaptor(set), list_(list) {}
// Looked up again on every call, since the model may drop the list between two calls. Members call
// it inside the guarded lambda, so that a failure in the lookup falls within guarded too.
brannoc::Frequencies& FrequenciesAdaptor::list() const {
    return catalogue::Live(list_, "Orvdesk.Frequencies", "frequency list");
}
int FrequenciesAdaptor::Count() const {
    return guarded([&] { return static_cast<int>(list().Count()); });
}
int FrequenciesAdaptor::Displayed() const {
    return guarded([&] { return static_cast<int>(list().Displayed()); });
}
QObject* FrequenciesAdaptor::Item(int Index) const {
    return guarded([&] { return WrapFrequency(set(), list().Item(Index)); });
}
QList<QObject*> FrequenciesAdaptor::NewEnum() const {
    // The collection is fetched once and walked in its own order. A frequency already wrapped in
    // this set gives the same adaptor here as it does through Item.
    return guarded([&] { return WrapAll(set(), list(), WrapFrequency); });
}
int FrequenciesAdaptor::Optimize() const {
    return guarded([&] { return static_cast<int>(list().Optimize()); });
}
void FrequenciesAdaptor::SetOptimize(int value) {
    guarded([&] { list().SetOptimize(value); });
}
QObject* FrequenciesAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), list().Project()); });
}
QObject* FrequenciesAdaptor::Add(int MHz, const QString& Label, bool Forward, bool Design,
                                 bool Display, bool Calculate) {
    return guarded([&] {
        return WrapFrequency(set(),
                             list().Add(MHz, ss(Label), Forward, Design, Display, Calculate));
    });
}
void FrequenciesAdaptor::Remove(int Index) {
    guarded([&] { list().Remove(Index); });
}

// --- Frequency ----------------------------------------------------------------------------------

FrequencyAdaptor::FrequencyAdaptor(AdaptorSet& set,
                                   const std::shared_ptr<brannoc::Frequency>& frequency)
    : Adaptor(set), frequency_(frequency) {}
brannoc::Frequency& FrequencyAdaptor::frequency() const {
    return catalogue::Live(frequency_, "Orvdesk.Frequency", "frequency");
}

// Writes the getter and setter of one flag: ORVDESK_FREQUENCY_FLAG(Design) gives Design() and
// SetDesign(bool), which forward to the model members of the same names. The header must declare
// both, or the definitions do not compile.
#define ORVDESK_FREQUENCY_FLAG(Name)                        \
    bool FrequencyAdaptor::Name() const {                   \
        return guarded([&] { return frequency().Name(); }); \
    }                                                       \
    void FrequencyAdaptor::Set##Name(bool value) {          \
        guarded([&] { frequency().Set##Name(value); });     \
    }
ORVDESK_FREQUENCY_FLAG(Calculate)
ORVDESK_FREQUENCY_FLAG(Design)
ORVDESK_FREQUENCY_FLAG(Display)
ORVDESK_FREQUENCY_FLAG(Forward)
ORVDESK_FREQUENCY_FLAG(Reverse)
#undef ORVDESK_FREQUENCY_FLAG

QString FrequencyAdaptor::Label() const {
    return guarded([&] { return qs(frequency().Label()); });
}
void FrequencyAdaptor::SetLabel(const QString& value) {
    guarded([&] { frequency().SetLabel(ss(value)); });
}
QObject* FrequencyAdaptor::Project() const {
    return guarded([&] { return WrapProject(set(), frequency().Project()); });
}
int FrequencyAdaptor::MHz() const {
    return guarded([&] { return static_cast<int>(frequency().MHz()); });
}
void FrequencyAdaptor::SetMHz(int value) {
    guarded([&] { frequency().SetMHz(value); });
}

}  // namespace orvdesk
