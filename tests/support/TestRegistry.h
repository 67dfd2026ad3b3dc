#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Each test program runs every test class registered in it. A test class registers
// itself with ALBUMERO_TEST(ClassName) after its definition.
namespace testing_support {

using Factory = std::function<std::unique_ptr<QObject>()>;

struct Registration
{
    const char* name;
    Factory make;
};

inline std::vector<Registration>& registry()
{
    static std::vector<Registration> r;
    return r;
}

struct Registrar
{
    Registrar(const char* name, Factory make) { registry().push_back({name, std::move(make)}); }
};

} // namespace testing_support

#define ALBUMERO_TEST(Class)                                                                                           \
    static const testing_support::Registrar registrar_##Class(#Class, [] { return std::make_unique<Class>(); });
