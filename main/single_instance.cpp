#include "main/single_instance.h"

#include <QCryptographicHash>

#include <chrono>

namespace quorvia {
namespace {

constexpr std::string_view show_request = "show";
constexpr std::string_view search_request = "search";
// The copy that runs may still be starting (at login, two starts come together) or making its socket
// again; a later start waits this long for its answer at most.
constexpr std::chrono::milliseconds hand_over_limit{5000};

std::string_view command_of(std::string_view request) {
    return request.substr(0, request.find(' '));
}

} // namespace

SingleInstance::SingleInstance(std::unique_ptr<InstanceChannel> channel) : _channel(std::move(channel)) {}

SingleInstance::~SingleInstance() {
    release();
}

std::string SingleInstance::channel_name(const QString& key) {
    return "quorvia-" +
           QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(20).toStdString();
}

SingleInstance::Role SingleInstance::claim(Request request) {
    switch (_channel->take_lock()) {
    case InstanceChannel::Lock::taken:
        // Without a channel a later start finds nobody to answer and says so; this copy runs all the same.
        (void)_channel->serve([this](std::string_view request) { return _answer(request); });
        return Role::first;
    case InstanceChannel::Lock::held_elsewhere:
        return _channel->ask(request == Request::search ? search_request : show_request, hand_over_limit) ==
                       std::optional<std::string>("ok")
                   ? Role::handed_over
                   : Role::not_answered;
    case InstanceChannel::Lock::unavailable:
        break;
    }
    return Role::unavailable;
}

void SingleInstance::release() {
    _channel->release();
}

std::string SingleInstance::_answer(std::string_view request) {
    if (command_of(request) == show_request) {
        Q_EMIT activation_requested();
        return "ok";
    }
    if (command_of(request) == search_request) {
        Q_EMIT search_requested();
        return "ok";
    }
    return "unknown";
}

} // namespace quorvia
