/*
 * Holds one set of settings for the whole process behind a mutex: regional copies it out,
 * setRegional overwrites it, and ScopedRegional uses both to bring the old set back.
 */
#include "platform/vb/regional.h"

#include <mutex>

namespace vb {

namespace {

std::mutex& guard() {
    static std::mutex m;
    return m;
}

RegionalSettings& current() {
    static RegionalSettings settings;
    return settings;
}

}  // namespace

RegionalSettings regional() {
    std::lock_guard lock(guard());
    return current();
}

void setRegional(const RegionalSettings& settings) {
    std::lock_guard lock(guard());
    current() = settings;
}

// Nested scopes must end in the reverse order they began, or an older set is put back.
ScopedRegional::ScopedRegional(const RegionalSettings& settings) : m_previous(regional()) {
    setRegional(settings);
}

ScopedRegional::~ScopedRegional() { setRegional(m_previous); }

RegionalSettings pointDecimalSettings() {
    RegionalSettings s;
    s.decimal = QLatin1Char('.');
    s.thousands = QLatin1Char(',');
    return s;
}

}  // namespace vb
