#include "PromptService.h"

#include "QtPromptService.h"

namespace kallow {
namespace {

std::unique_ptr<PromptService>& installed() {
    static std::unique_ptr<PromptService> service;
    return service;
}

}  // namespace

PromptService& PromptService::Current() {
    auto& service = installed();
    if (!service) {
        service = std::make_unique<QtPromptService>();
    }
    return *service;
}

void PromptService::Install(std::unique_ptr<PromptService> service) {
    installed() = std::move(service);
}

}  // namespace kallow
