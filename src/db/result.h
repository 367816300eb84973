#pragma once
// Errors of the data layer travel as values: a handler looks at them, skips
// the failed step and goes on, and nothing is thrown across a window's slot.
#include <QString>
#include <optional>
#include <utility>

namespace db {

struct Error {
    int code = 0;          // SQLite primary result code, or one of ours below
    int extendedCode = 0;  // SQLite extended result code when there is one
    QString message;

    // Codes of our own, outside SQLite's range.
    static constexpr int NotOpen = 1001;
    static constexpr int Refused = 1002;   // a value the column cannot hold
    static constexpr int NoSuchTable = 1003;
    static constexpr int NoSuchColumn = 1004;
    static constexpr int Io = 1005;
    static constexpr int EmptyFile = 1006;  // an existing file of 0 bytes, no database
};

class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error e) : m_error(std::move(e)) {}  // NOLINT: implicit on purpose
    bool ok() const { return m_error.code == 0; }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return m_error; }
    QString message() const { return m_error.message; }

private:
    Error m_error;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}  // NOLINT
    Result(Error e) : m_error(std::move(e))         // NOLINT
    {
        if (m_error.code == 0)
            m_error.code = Error::Io;
    }
    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { return *m_value; }
    const T& value() const { return *m_value; }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    const Error& error() const { return m_error; }
    Status status() const { return ok() ? Status() : Status(m_error); }

private:
    std::optional<T> m_value;
    Error m_error;
};

} // namespace db
