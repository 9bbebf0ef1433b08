#pragma once

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

// What a call that can fail gives back when the failure is the caller's to handle: the value,
// or why there is none. A failure that abandons a whole command is an exception instead.
//
//     Result<SerialNumbers> numbers = parseSerialNumbers(text);
//     if (!numbers)
//         return failure(numbers.error());
//
// E is the reason: a sentence for the user unless a caller needs more (a file's problem kind).

// The reason, on its way into a Result of any value type.
template <typename E> struct Failure {
    E error;
};

template <typename E> Failure<std::decay_t<E>> failure(E&& error)
{
    return { std::forward<E>(error) };
}

template <typename T, typename E = QString> class [[nodiscard]] Result {
public:
    Result(const T& value)
        : m_data(std::in_place_index<0>, value)
    {
    }
    Result(T&& value)
        : m_data(std::in_place_index<0>, std::move(value))
    {
    }
    template <typename F>
    Result(Failure<F> why)
        : m_data(std::in_place_index<1>, E(std::move(why.error)))
    {
    }

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value() & { return std::get<0>(m_data); }
    const T& value() const& { return std::get<0>(m_data); }
    T&& value() && { return std::get<0>(std::move(m_data)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    // The value, or the fallback when there is none.
    template <typename U> T value_or(U&& fallback) const&
    {
        return ok() ? value() : T(std::forward<U>(fallback));
    }
    template <typename U> T value_or(U&& fallback) &&
    {
        return ok() ? std::move(value()) : T(std::forward<U>(fallback));
    }

    // Only when not ok().
    const E& error() const { return std::get<1>(m_data); }

private:
    std::variant<T, E> m_data;
};

// Done, or why not.
template <typename E> class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    template <typename F>
    Result(Failure<F> why)
        : m_error(E(std::move(why.error)))
    {
    }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only when not ok().
    const E& error() const { return *m_error; }

private:
    std::optional<E> m_error;
};

using Status = Result<void>;
