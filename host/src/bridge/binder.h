// Registers a command from a function with typed parameters. The binder reads each
// parameter from the argument of the same position in `keys`, in that order, with the
// refusal text of the first one that is missing or mistyped; the body only does its job.
//
//   add_command(table, "write_json", {"filename", "data"},
//               [&](const std::string& filename, const std::string& data) { return store.write(filename, data); });
//
// The body may return nothing, a value convertible to JSON, or a Result of either. A body
// that answers later takes a `Respond` as its last parameter instead and returns nothing.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "bridge/args.h"
#include "bridge/command.h"

namespace velmora::bridge {

namespace binder_detail {

template <typename F>
struct Signature : Signature<decltype(&F::operator())> {};
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...) const> {
  using Return = R;
  using Params = std::tuple<std::remove_cvref_t<A>...>;
};
template <typename C, typename R, typename... A>
struct Signature<R (C::*)(A...)> : Signature<R (C::*)(A...) const> {};

template <typename T>
struct IsResult : std::false_type {};
template <typename T>
struct IsResult<Result<T>> : std::true_type {};

template <typename R>
CommandResult to_answer(R&& outcome) {
  using Plain = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<Plain, Result<void>>) {
    if (!outcome) return outcome.failure();
    return json(nullptr);
  } else if constexpr (IsResult<Plain>::value) {
    if (!outcome) return outcome.failure();
    return json(*std::forward<R>(outcome));
  } else {
    return json(std::forward<R>(outcome));
  }
}

template <typename Tuple>
struct LastIsRespond : std::false_type {};
template <typename... P>
requires(sizeof...(P) > 0) struct LastIsRespond<std::tuple<P...>>
    : std::is_same<std::tuple_element_t<sizeof...(P) - 1, std::tuple<P...>>, Respond> {
};

// Reads the parameters in key order; the first refusal stops the reading.
template <typename... P, std::size_t... I>
std::optional<std::tuple<P...>> read_all(const json& args, std::string_view command,
                                         const std::array<std::string_view, sizeof...(P)>& keys,
                                         std::optional<Failure>& refusal, std::index_sequence<I...>) {
  std::tuple<std::optional<P>...> values;
  [[maybe_unused]] auto read_one = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) {
    using T = std::tuple_element_t<K, std::tuple<P...>>;
    Result<T> value = ArgReader<T>::read(args, command, keys[K]);
    if (!value) {
      refusal = value.failure();
      return false;
    }
    std::get<K>(values).emplace(std::move(*value));
    return true;
  };
  if (!(read_one(std::integral_constant<std::size_t, I>{}) && ...)) return std::nullopt;
  return std::tuple<P...>(std::move(*std::get<I>(values))...);
}

template <typename Body, typename... P>
Handler bind_sync(std::string command, std::array<std::string_view, sizeof...(P)> keys, Body body, std::tuple<P...>*) {
  return [command = std::move(command), keys, body = std::move(body)](const json& args, Respond respond) {
    std::optional<Failure> refusal;
    auto values = read_all<P...>(args, command, keys, refusal, std::index_sequence_for<P...>{});
    if (!values) return respond(std::move(*refusal));
    using Return = decltype(std::apply(body, std::move(*values)));
    if constexpr (std::is_void_v<Return>) {
      std::apply(body, std::move(*values));
      respond(json(nullptr));
    } else {
      respond(to_answer(std::apply(body, std::move(*values))));
    }
  };
}

template <typename Body, typename... P>
Handler bind_deferred(std::string command, std::array<std::string_view, sizeof...(P)> keys, Body body,
                      std::tuple<P...>*) {
  static_assert(!(std::is_same_v<P, std::string_view> || ...),
                "a text read in place ends with the call: a command that answers later takes a std::string");
  return [command = std::move(command), keys, body = std::move(body)](const json& args, Respond respond) {
    std::optional<Failure> refusal;
    auto values = read_all<P...>(args, command, keys, refusal, std::index_sequence_for<P...>{});
    if (!values) return respond(std::move(*refusal));
    std::apply([&](auto&&... v) { body(std::move(v)..., std::move(respond)); }, std::move(*values));
  };
}

template <typename Tuple, std::size_t... I>
auto drop_last(std::index_sequence<I...>) -> std::tuple<std::tuple_element_t<I, Tuple>...>*;

// The handler of `command` (the name its refusal texts carry) taking the arguments `keys`.
template <std::size_t N, typename Body>
Handler make_handler(std::string command, const std::array<std::string_view, N>& keys, Body body) {
  using Params = typename Signature<Body>::Params;
  if constexpr (LastIsRespond<Params>::value) {
    static_assert(std::tuple_size_v<Params> == N + 1, "one key per parameter before the Respond");
    using Args = decltype(drop_last<Params>(std::make_index_sequence<N>{}));
    return bind_deferred(std::move(command), keys, std::move(body), Args{});
  } else {
    static_assert(std::tuple_size_v<Params> == N, "one key per parameter");
    return bind_sync(std::move(command), keys, std::move(body), static_cast<Params*>(nullptr));
  }
}

}  // namespace binder_detail

// Registers `command` in `table`: its body takes one parameter per key, in key order.
template <std::size_t N, typename Body>
void add_command(HandlerTable& table, const std::string& command, const char* const (&keys)[N], Body body) {
  std::array<std::string_view, N> names{};
  for (std::size_t i = 0; i < N; ++i) names[i] = keys[i];
  table[command] = binder_detail::make_handler(command, names, std::move(body));
}

// Registers a command without arguments.
template <typename Body>
void add_command(HandlerTable& table, const std::string& command, Body body) {
  table[command] = binder_detail::make_handler(command, std::array<std::string_view, 0>{}, std::move(body));
}

}  // namespace velmora::bridge
