#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <utility>

namespace tm2::test {

// Sets or unsets environment variables for as long as it lives and puts
// back what they were (set or unset) when it goes.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment() {
        for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first.constData());
            else
                qputenv(it->first.constData(), it->second);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const char* name, const QByteArray& value) {
        save(name);
        qputenv(name, value);
    }
    void unset(const char* name) {
        save(name);
        qunsetenv(name);
    }

private:
    void save(const char* name) {
        // An unset variable is kept as a null array, a set but empty one
        // as an empty array.
        QByteArray value;
        if (qEnvironmentVariableIsSet(name))
            value = qgetenv(name).isNull() ? QByteArray("") : qgetenv(name);
        saved_.append({QByteArray(name), value});
    }

    QList<std::pair<QByteArray, QByteArray>> saved_;
};

} // namespace tm2::test
