/*
 * Gives every Object a class name read from its runtime type and an address text, with archiving
 * hooks that write nothing and accept any input. It also keeps the process-wide map from class
 * names to factories, which all of ClassRegistry's static functions share under one mutex. make()
 * copies the factory out under the lock and calls it only after the lock is released, so a factory
 * may itself make or register classes without deadlocking.
 */
#include "Foundation/Object.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <typeinfo>

#include "Foundation/Check.h"
#include "Foundation/NoDestructor.h"

namespace ns {

std::string Object::className() const {
    // typeid of *this names the dynamic type, so each subclass gets its own name. If demangling
    // fails, the mangled text is kept. Only the part after the last "::" is returned, so
    // "ns::ui::Button" gives "Button".
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string Object::identityText() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(this));
    return buf;
}

void Object::encodeWithCoder(KeyedArchiver&) const {}

bool Object::initWithCoder(const KeyedUnarchiver&) {
    return true;
}

namespace {
struct Registry {
    std::mutex lock;
    std::map<std::string, ClassRegistry::Factory> factories;
};
Registry& registry() {
    static NoDestructor<Registry> r;  // read by queues that may outlive main's statics
    return *r;
}
}  // namespace

void ClassRegistry::registerClass(const std::string& name, Factory factory) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    NS_CHECK(!r.factories.count(name), "the class " + name + " is registered twice");
    r.factories[name] = std::move(factory);
}

ObjectPtr ClassRegistry::make(const std::string& name) {
    Factory factory;
    {
        auto& r = registry();
        std::lock_guard guard(r.lock);
        auto it = r.factories.find(name);
        if (it == r.factories.end()) return nullptr;
        factory = it->second;
    }
    return factory();
}

bool ClassRegistry::isRegistered(const std::string& name) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    return r.factories.count(name) != 0;
}

std::vector<std::string> ClassRegistry::registeredNames() {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    std::vector<std::string> names;
    for (const auto& [name, factory] : r.factories) names.push_back(name);
    return names;
}

}  // namespace ns
