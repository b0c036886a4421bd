// PrintListing: a complete listing printed as its pages arrive. Each page is turned into its
// output text on the task that fetched it, written as soon as it and every page before it are in,
// and dropped, so a listing of any length is printed in constant memory: the table (its columns
// fixed before the first row), or -o json / -o yaml element by element, the same bytes as
// PrintResult gives for the whole listing. On a terminal the rows show as they come; off one the
// listing is all or nothing: its text waits in an unlinked temporary file (so memory stays
// constant) until the last page is in, and a page that fails leaves standard output untouched.
#pragma once

#include <cstdint>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cmd/skelda/run/output.hpp"
#include "cmd/skelda/run/run.hpp"
#include "cmd/skelda/run/spool.hpp"
#include "core/log.hpp"
#include "sdk/v2.0/client/paging.hpp"
#include "sdk/v2.0/models/response.hpp"
#include "tui/progress.hpp"
#include "tui/table.hpp"

namespace skelda::cmd {

template <typename T>
struct Listing {
  // The table: its columns and the cells of one element. An element without cells is left out of
  // the table and `no_row` is written in its place: on standard output before the table while no
  // row is written yet (as the drawn-once table has it), on standard error after that.
  std::vector<tui::tablelist::Column> columns;
  std::function<std::optional<tui::tablelist::Row>(const T&)> row;
  std::string_view no_row;
  // Logged (in table mode) when the listing is empty, and nothing is drawn; when empty, the table
  // is drawn without rows.
  std::string_view none_found;
  // The progress line on a terminal ("Listing projects").
  std::string progress;
  // With -o, the listing is the Payload of a list response record (Link empty, XTotalCount the
  // total the server announced) instead of a bare list.
  bool record = false;
};

// Fetches every page into `sink` (sdk::client::ListPages), reporting pages to `ctx.on_page`.
template <typename T>
using FetchPages = std::function<Status(const sdk::client::PageSink<T, std::string>& sink,
                                        const sdk::client::CallOptions& ctx)>;

// Prints the listing `fetch` delivers. A failure of the fetch is returned as `fetch_failure`
// makes it; one that comes after pages were written leaves them written.
template <typename T>
Status PrintListing(CommandEnv& ctx, const Listing<T>& listing, const FetchPages<T>& fetch,
                    const std::function<Error(const Error&)>& fetch_failure) {
  // With --jq the whole listing is the filter's one input document.
  if (ctx.jq) return PrintFiltered(ctx, [&](CommandEnv& json) { return PrintListing(json, listing, fetch, fetch_failure); });
  const bool table = ctx.format.empty();
  if (!table && ctx.format != "json" && ctx.format != "yaml") {
    Status printed = PrintFormat(nullptr, ctx.format, ctx.io);
    if (!printed) return WrapFormatFailure(ctx.format_failure, ctx.format, printed.error());
    return printed;
  }
  tui::ProgressLine progress(ctx.io, listing.progress, "pages");
  // The listing's text goes to `io.out`: standard output on a terminal, else the spool. Where no
  // spool can be made the text goes straight out, as on a terminal.
  IOStreams io = ctx.io;
  std::unique_ptr<Spool> spool;
  if (!ctx.io.out_terminal) {
    if (auto opened = Spool::Open(ctx.env)) {
      spool = std::move(*opened);
      io.out = &spool->Out();
      io.out_fd = -1;
    } else {
      log::Debug("listing without a spool: {}", opened.error().Text());
    }
  }
  std::optional<tui::tablelist::TableStream> rows;
  std::optional<SequenceStream> shape;  // builds the parts; `seq` writes them with the record's head
  std::optional<SequenceStream> seq;
  if (table) rows.emplace(io, listing.columns);
  else if (listing.record) shape.emplace(ctx.format, io, nullptr, nullptr, "Payload");
  else shape.emplace(ctx.format, io);
  std::mutex err_mu;
  std::atomic<bool> any = false;
  Status write_failure = Ok();

  sdk::client::PageSink<T, std::string> sink{
      .prepare = [&](std::vector<T>&& items) {
        std::string part;
        if (table) {
          std::vector<tui::tablelist::Row> cells;
          cells.reserve(items.size());
          for (const auto& item : items) {
            if (auto cell = listing.row(item)) cells.push_back(std::move(*cell));
            else {
              std::lock_guard lock(err_mu);
              *(any ? io.err : io.out) << listing.no_row << "\n";
            }
          }
          if (!cells.empty()) part = rows->Lines(cells);
        } else {
          for (const auto& item : items)
            shape->AppendElement(
                part, [](Json& out, const void* v) { sdk::models::EncodeTo(out, *static_cast<const T*>(v)); }, &item);
        }
        return part;
      },
      .write = [&](std::string&& part, int64_t total) -> Status {
        if (!table && !seq) {
          if (listing.record) {
            sdk::models::ListResponse<T> head;
            head.XTotalCount = total;
            seq.emplace(
                ctx.format, io,
                [](Json& out, const void* v) {
                  sdk::models::EncodeTo(out, *static_cast<const sdk::models::ListResponse<T>*>(v));
                },
                &head, "Payload");
          } else {
            seq.emplace(ctx.format, io);
          }
        }
        if (part.empty()) return Ok();
        // The rows take the terminal from here on.
        if (!any && ctx.io.out_terminal) progress.Done();
        any = true;
        if (table) {
          Status written = rows->Write(part);
          if (!written) write_failure = written;
          return written;
        }
        seq->Write(part);
        return Ok();
      }};
  sdk::client::CallOptions call;
  call.on_page = [&](int64_t done, int64_t total) { progress.Update(done, total); };
  Status fetched = fetch(sink, call);
  progress.Done();
  if (!write_failure) return tui::tablelist::Reported(ctx.io, "Error running program:", write_failure.error());
  if (!fetched) return fetch_failure(fetched.error());
  // The whole listing is in: what the spool holds goes out.
  auto release = [&]() -> Status {
    if (!spool) return Ok();
    Status copied = spool->CopyTo(*ctx.io.out, ctx.io.out_fd);
    if (!copied) return tui::tablelist::Reported(ctx.io, "Error running program:", copied.error());
    return Ok();
  };
  if (table) {
    if (!any && !listing.none_found.empty()) {
      log::Info("{}", listing.none_found);
      return release();
    }
    Status finished = rows->Finish();
    if (!finished) return tui::tablelist::Reported(ctx.io, "Error running program:", finished.error());
    return release();
  }
  SKELDA_TRY(seq->Finish());
  return release();
}

}  // namespace skelda::cmd
