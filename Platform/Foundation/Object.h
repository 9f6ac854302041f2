#pragma once
// Base of the app's objects that the platform makes by class name or archives.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ns {

class KeyedArchiver;
class KeyedUnarchiver;

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    // The class name as the phone spells it. The default is the C++ class name without its namespace;
    // platform classes answer their phone name ("UIView").
    virtual std::string className() const;

    // The app's "%p" texts: the address as "0x…".
    std::string identityText() const;

    // Archiving: a class that archives itself overrides both and registers a factory.
    virtual void encodeWithCoder(KeyedArchiver& coder) const;
    virtual bool initWithCoder(const KeyedUnarchiver& coder);

    template <class T>
    bool isKindOf() const {
        return dynamic_cast<const T*>(this) != nullptr;
    }
};

using ObjectPtr = std::shared_ptr<Object>;

// Class name -> factory, for what the app makes by name: objects read back from archives, and the lookups by
// class name the app itself makes. Each library registers its classes in its register…() function, which the
// app delegate calls at launch; a name registered twice aborts with the name.
class ClassRegistry {
public:
    using Factory = std::function<ObjectPtr()>;
    static void registerClass(const std::string& name, Factory factory);
    // T, default-constructible through make_shared, under the given name.
    template <class T>
    static void registerClass(const std::string& name) {
        registerClass(name, [] { return std::make_shared<T>(); });
    }
    static ObjectPtr make(const std::string& name);  // none for an unknown name
    static bool isRegistered(const std::string& name);
    static std::vector<std::string> registeredNames();
};

}  // namespace ns
