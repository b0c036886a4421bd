// The jq library behind dlopen: a table of the few functions used, typed from its own headers.
#include "cmd/skelda/run/jq.hpp"

#include <dlfcn.h>

#include <mutex>
#include <ostream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

extern "C" {
#include <jq.h>
}

#include "cmd/skelda/run/context.hpp"
#include "cmd/skelda/run/output.hpp"
#include "core/escape.hpp"
#include "core/quote.hpp"

namespace skelda::cmd {
namespace {

// The soname of jq 1.6's library (Debian's libjq1), the ABI of the prototypes below.
constexpr const char* kLibrary = "libjq.so.1";

#define SKELDA_JQ_FUNCTIONS(X)                                                                                   \
  X(jq_init)                                                                                                     \
  X(jq_set_error_cb) X(jq_compile) X(jq_start) X(jq_next) X(jq_teardown) X(jv_copy) X(jv_free) X(jv_get_kind)    \
      X(jv_invalid_has_msg) X(jv_invalid_get_msg) X(jv_string_value) X(jv_string_length_bytes) X(jv_dump_string) \
          X(jv_parse_sized)

struct JqLibrary {
#define SKELDA_JQ_MEMBER(name) decltype(&::name) name = nullptr;
  SKELDA_JQ_FUNCTIONS(SKELDA_JQ_MEMBER)
#undef SKELDA_JQ_MEMBER
};

JqLibrary g_jq;
std::string g_load_error;
std::once_flag g_load_once;

void Load() {
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    g_load_error = std::string("--jq needs the jq library ") + kLibrary + " (Debian package libjq1)" +
                   (why ? std::string(": ") + why : std::string());
    return;
  }
  JqLibrary table;
#define SKELDA_JQ_LOAD(name)                                                     \
  table.name = reinterpret_cast<decltype(table.name)>(dlsym(handle, #name));     \
  if (!table.name) {                                                             \
    g_load_error = std::string("--jq: ") + kLibrary + " has no function " #name; \
    return;                                                                      \
  }
  SKELDA_JQ_FUNCTIONS(SKELDA_JQ_LOAD)
#undef SKELDA_JQ_LOAD
  g_jq = table;
}

Status LoadJq() {
  std::call_once(g_load_once, Load);
  if (!g_load_error.empty()) return Error(g_load_error);
  return Ok();
}

// A jv's text: a string as it is, anything else as compact JSON. Takes ownership of `v`.
std::string Text(jv v) {
  if (g_jq.jv_get_kind(v) != JV_KIND_STRING) v = g_jq.jv_dump_string(v, 0);
  std::string out(g_jq.jv_string_value(v), static_cast<size_t>(g_jq.jv_string_length_bytes(g_jq.jv_copy(v))));
  g_jq.jv_free(v);
  return out;
}

// jq's message of an invalid value ("" when it has none). Takes ownership of `v`.
std::string InvalidMessage(jv v) {
  if (!g_jq.jv_invalid_has_msg(g_jq.jv_copy(v))) {
    g_jq.jv_free(v);
    return "";
  }
  return Text(g_jq.jv_invalid_get_msg(v));
}

}  // namespace

struct JqFilter::State {
  jq_state* jq = nullptr;
  std::vector<std::string> messages;  // of the compiler
  std::mutex mu;                      // a jq_state runs one program at a time
};

JqFilter::~JqFilter() {
  if (state_ && state_->jq) g_jq.jq_teardown(&state_->jq);
}

Result<std::shared_ptr<const JqFilter>> JqFilter::Compile(const std::string& expression) {
  SKELDA_TRY(LoadJq());
  std::shared_ptr<JqFilter> filter(new JqFilter());
  filter->state_ = std::make_unique<State>();
  State& s = *filter->state_;
  s.jq = g_jq.jq_init();
  if (!s.jq) return Error("--jq: the jq library could not start");
  g_jq.jq_set_error_cb(
      s.jq,
      [](void* data, jv message) {
        auto& messages = static_cast<State*>(data)->messages;
        messages.push_back(g_jq.jv_get_kind(message) == JV_KIND_INVALID ? InvalidMessage(message) : Text(message));
      },
      &s);
  if (!g_jq.jq_compile(s.jq, expression.c_str())) {
    // jq's messages, on one line, without its "jq: error: " and its count of errors.
    std::string why;
    for (std::string m : s.messages) {
      if (m.starts_with("jq: error: "))
        m.erase(0, 11);
      else if (m.starts_with("jq: ") && m.find("compile error") != std::string::npos)
        continue;
      for (char& c : m)
        if (c == '\n') c = ' ';
      while (!m.empty() && m.back() == ' ') m.pop_back();
      why += (why.empty() ? "" : "; ") + m;
    }
    return Error("invalid --jq expression " + Quote(expression) + (why.empty() ? "" : ": " + EscapeControl(why)));
  }
  return std::shared_ptr<const JqFilter>(std::move(filter));
}

Status JqFilter::Apply(std::string_view input, std::ostream& out) const {
  if (input.find_first_not_of(" \t\r\n") == std::string_view::npos) return Ok();
  jv document = g_jq.jv_parse_sized(input.data(), static_cast<int>(input.size()));
  if (g_jq.jv_get_kind(document) == JV_KIND_INVALID)
    return Error("--jq: the output is not JSON: " + EscapeControl(InvalidMessage(document)));
  std::lock_guard lock(state_->mu);
  g_jq.jq_start(state_->jq, document, 0);
  std::string text;
  for (jv result = g_jq.jq_next(state_->jq);; result = g_jq.jq_next(state_->jq)) {
    if (g_jq.jv_get_kind(result) == JV_KIND_INVALID) {
      std::string why = InvalidMessage(result);
      if (!why.empty()) {
        out << text << std::flush;
        return Error("--jq: " + EscapeControl(why));
      }
      break;
    }
    if (g_jq.jv_get_kind(result) == JV_KIND_STRING) {
      text += EscapeControl(Text(result), true);
    } else {
      // Through our own writer, so the indent and escaping are those of -o json.
      Json parsed = Json::parse(Text(result), nullptr, false);
      text += EncodeJson(parsed);
    }
    text += '\n';
  }
  out << text << std::flush;
  if (!out) return Error("failed to write the output");
  return Ok();
}


Status PrintFiltered(CommandEnv& ctx, const std::function<Status(CommandEnv&)>& print) {
  if (!ctx.jq) return print(ctx);
  std::ostringstream buffer;
  IOStreams io = ctx.io;
  io.out = &buffer;
  io.out_fd = -1;
  io.out_terminal = false;
  CommandEnv json{io, "json", ctx.client, ctx.config, ctx.secrets, ctx.prompter, ctx.format_failure};
  SKELDA_TRY(print(json));
  return ctx.jq->Apply(buffer.view(), *ctx.io.out);
}

}  // namespace skelda::cmd
