// Artifacts of a repository: list, get by tag or digest, delete; vulnerability scans (start, stop);
// the tags of an artifact; labels attached to an artifact.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <regex>

#include "devserver/resources/resources.hpp"

namespace skelda::devserver {
namespace {

// Answers the requests about artifacts, their tags, labels and scans, and fills the store with
// made-up artifacts for demos and benchmarks. A handler first resolves its path to pointers into
// the Store; when that gives nothing, the error has already been sent and the handler simply
// returns. No work runs behind a scan: starting one records the time and the planned outcome, and
// a later request that touches the artifact ends it once its time is up. Digests, report IDs and
// findings come from hashes of fixed texts or of earlier values. The seeding functions expect
// users, repositories and labels to be in the store already where they use them.
constexpr const char* kZeroTime = "0001-01-01T00:00:00.000Z";
// The vulnerability report types a scan overview can be asked for (X-Accept-Vulnerabilities);
// the first is the one given when the request names none.
constexpr const char* kReportKinds[] = {"application/vnd.security.vulnerability.report; version=1.1",
                                        "application/vnd.scanner.adapter.vuln.report.harbor+json; version=1.0"};

// Measures elapsed time only and is immune to changes of the wall clock; the times shown in
// answers come from NowTime.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A stable 64-bit hash of a text, for digests and made-up scan results.
uint64_t Hash(const std::string& text, uint64_t round = 0) {
  // Mixing the round into the start value gives unrelated hashes of the same text; round 0 leaves
  // the start value as it is.
  uint64_t h = 1469598103934665603ull ^ (round * 0x9E3779B97F4A7C15ull);
  // Reading the bytes as unsigned keeps the result the same on platforms where char is signed.
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 29);
}

// Each word adds 16 hex digits, zero-padded, from a round of its own starting at 1. A shorter
// result is therefore a prefix of a longer one with the same seed.
std::string HexOf(const std::string& seed, int words) {
  std::string out;
  char buf[17];
  for (int i = 0; i < words; ++i) {
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(Hash(seed, i + 1)));
    out += buf;
  }
  return out;
}

// Four words make 64 hex digits, the length of a SHA-256 digest. It depends on the seed text
// alone, so the same seed always gives the same digest.
std::string MakeDigest(const std::string& seed) { return "sha256:" + HexOf(seed, 4); }

// Cuts 32 hex digits into groups of 8, 4, 4, 4 and 12, the layout of a UUID.
std::string MakeReportId(const std::string& seed) {
  std::string h = HexOf(seed, 2);
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20, 12);
}

// A path segment with '/' and '%' escaped, as the repository name goes into paths.
std::string EscapeSegment(const std::string& text) {
  // Works character by character, so the '%' it writes is not escaped again: "a/b%" becomes
  // "a%2Fb%25".
  std::string out;
  for (char c : text) {
    if (c == '/')
      out += "%2F";
    else if (c == '%')
      out += "%25";
    else
      out.push_back(c);
  }
  return out;
}

// Drops the project name and the slash: "team-a/team/app" in project "team-a" gives "team/app".
// The at() calls throw if the repository or project is gone, so an artifact must not outlive
// either of them.
std::string InnerName(const Store& store, const Artifact& a) {
  const auto& repo = store.repositories.at(a.repository_id);
  const auto& project = store.projects.at(a.project_id);
  return repo.name.substr(project.name.size() + 1);
}

// Ends a scan as its outcome says; findings not chosen are made up from the digest.
void FinishScan(Scan& scan, const std::string& digest) {
  scan.status = scan.outcome.status;
  scan.end_time = NowTime();
  // Whole seconds but at least 1: 400 ms gives 1 and 2300 ms gives 2. The count runs to the
  // request that settles the scan, not to the planned end.
  scan.duration = std::max<int64_t>(1, (SteadyMs() - scan.started_ms) / 1000);
  // Emptied before the status is checked, so a scan that did not succeed carries no findings.
  scan.summary.clear();
  scan.fixable = 0;
  if (scan.status != "Success") return;
  // Findings that are set but empty count as chosen and give a clean result; only unset ones are
  // made up.
  if (scan.outcome.findings) {
    scan.summary = *scan.outcome.findings;
    scan.fixable = scan.outcome.fixable;
    return;
  }
  // Takes the counts from different bit positions of one hash, which keeps them stable for a
  // digest. They stay within 0-1, 0-3, 0-6 and 0-4.
  uint64_t h = Hash(digest, 99);
  int64_t counts[] = {static_cast<int64_t>(h % 2), static_cast<int64_t>((h >> 8) % 4),
                      static_cast<int64_t>((h >> 16) % 7), static_cast<int64_t>((h >> 24) % 5)};
  int64_t total = 0;
  for (int i = 0; i < 4; ++i) {
    // Zero counts are left out because ScanReportJson takes the first severity present as the
    // overall one.
    if (counts[i]) scan.summary[kScanSeverities[i]] = counts[i];
    total += counts[i];
  }
  // Half of the total, rounded down, so it cannot exceed the total: counts of 1, 0, 4 and 2 give 7
  // findings, 3 of them fixable.
  scan.fixable = total / 2;
}

// Ends a running scan whose time is up.
void Settle(Artifact& a) {
  // With a run time of 0 the scan ends at the first look. A finished or stopped scan is left
  // alone, so its end time stays fixed.
  if (a.scan && a.scan->status == "Running" && SteadyMs() - a.scan->started_ms >= a.scan->run_millis)
    FinishScan(*a.scan, a.digest);
}

// The report types of the request's X-Accept-Vulnerabilities (comma-separated, compared without
// blanks and case), in the server's order; without the header, the default type.
std::vector<const char*> AcceptedReports(const Ctx& ctx) {
  auto squeeze = [](std::string_view text) {
    std::string out;
    for (char c : text)
      if (c != ' ' && c != '\t') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
  };
  std::string header = ctx.Header("X-Accept-Vulnerabilities");
  // A blank header counts as absent. One that names only unknown types gives an empty list
  // instead, and the overview is then left out.
  if (squeeze(header).empty()) return {kReportKinds[0]};
  std::vector<std::string> asked;
  // For "a,b" the pieces start at 0 and 2, and the next start of 4 lies past the length of 3 and
  // ends the loop. Clamping the end to the length handles the last piece, which has no comma.
  for (size_t start = 0; start <= header.size();) {
    size_t end = std::min(header.find(',', start), header.size());
    asked.push_back(squeeze(std::string_view(header).substr(start, end - start)));
    start = end + 1;
  }
  std::vector<const char*> out;
  // Walking the server's list rather than the request's fixes the order and drops repeated
  // entries.
  for (const char* kind : kReportKinds)
    if (std::find(asked.begin(), asked.end(), squeeze(kind)) != asked.end()) out.push_back(kind);
  return out;
}

// One report of the overview: its status, progress and, once it succeeded, the findings.
Json ScanReportJson(const Scan& s) {
  Json report{{"report_id", s.report_id},
              {"scan_status", s.status},
              {"start_time", s.start_time},
              {"scanner", Json{{"name", "Trivy"}, {"vendor", "Aqua Security"}, {"version", "v0.50.1"}}}};
  if (s.status == "Running") {
    int64_t elapsed = SteadyMs() - s.started_ms;
    // Capped at 99 because the time may run out between settling and this call; 500 ms of 2000
    // give 25. The test for a positive run time avoids dividing by zero.
    report["complete_percent"] = s.run_millis > 0 ? std::min<int64_t>(99, elapsed * 100 / s.run_millis) : 0;
    return report;
  }
  report["end_time"] = s.end_time;
  report["duration"] = s.duration;
  // Other final states report just their end time and duration.
  if (s.status == "Success") {
    report["complete_percent"] = 100;
    std::string severity = "None";
    int64_t total = 0;
    Json by_severity = Json::object();
    for (const char* level : kScanSeverities) {
      auto it = s.summary.find(level);
      if (it == s.summary.end()) continue;
      // The first level found wins, so kScanSeverities has to list the worst severity first.
      if (severity == "None") severity = level;
      by_severity[level] = it->second;
      total += it->second;
    }
    report["severity"] = severity;
    report["summary"] = Json{{"total", total}, {"fixable", s.fixable}, {"summary", by_severity}};
  }
  return report;
}

Json TagJson(const Artifact& a, const Tag& t) {
  return Json{{"id", t.id},        {"repository_id", a.repository_id}, {"artifact_id", a.id},
              {"name", t.name},    {"push_time", t.push_time},         {"pull_time", t.pull_time},
              {"immutable", false}};
}

// What a request wants to see of an artifact; the defaults apply when it names none of the flags.
struct Detail {
  bool tags = true;
  bool labels = false;
  bool scan_overview = false;
  // Points into the static kReportKinds, so the entries outlive any request.
  std::vector<const char*> reports;  // the keys of the scan overview
};

Json ArtifactJson(const Store& store, const Artifact& a, const Detail& detail) {
  // The links are paths on this server. The repository appears without its project and escaped, so
  // a nested name remains one segment.
  std::string base = "/api/v2.0/projects/" + store.projects.at(a.project_id).name + "/repositories/" +
                     EscapeSegment(InnerName(store, a)) + "/artifacts/" + a.digest + "/additions/";
  Json annotations = Json::object();
  for (const auto& [k, v] : a.annotations) annotations[k] = v;
  Json j{{"id", a.id},
         {"type", a.type},
         {"media_type", a.media_type},
         {"manifest_media_type", a.manifest_media_type},
         {"project_id", a.project_id},
         {"repository_id", a.repository_id},
         {"digest", a.digest},
         {"size", a.size},
         {"push_time", a.push_time},
         {"pull_time", a.pull_time.empty() ? kZeroTime : a.pull_time},
         {"extra_attrs", a.extra_attrs},
         {"annotations", annotations},
         {"references", Json::array()},
         {"accessories", Json::array()},
         {"addition_links", Json{{"build_history", Json{{"absolute", false}, {"href", base + "build_history"}}},
                                 {"vulnerabilities", Json{{"absolute", false}, {"href", base + "vulnerabilities"}}}}}};
  if (detail.tags) {
    Json tags = Json::array();
    for (const auto& t : a.tags) tags.push_back(TagJson(a, t));
    j["tags"] = tags;
  }
  if (detail.labels) {
    Json labels = Json::array();
    // An ID whose label is no longer in the store is skipped.
    for (int64_t id : a.label_ids)
      if (auto it = store.labels.find(id); it != store.labels.end()) labels.push_back(LabelJson(it->second));
    j["labels"] = labels;
  }
  // The key is left out altogether when the artifact was never scanned or no known report type was
  // asked for.
  if (detail.scan_overview && a.scan && !detail.reports.empty()) {
    Json report = ScanReportJson(*a.scan);
    Json overview = Json::object();
    // Each accepted type carries the same report; only the key differs.
    for (const char* kind : detail.reports) overview[kind] = report;
    j["scan_overview"] = overview;
  }
  return j;
}

// A boolean query parameter; answers 400 and gives nothing when it is neither "true" nor "false".
std::optional<bool> QueryFlag(Ctx& ctx, const std::string& name, bool fallback) {
  auto v = ctx.Query(name);
  // An empty value, as in "with_tag=", counts as not given.
  if (!v || v->empty()) return fallback;
  if (*v == "true") return true;
  if (*v == "false") return false;
  ctx.SendError(400, "invalid " + name + ": " + *v);
  return std::nullopt;
}

// Returns at the first bad flag, because QueryFlag has already answered and a second answer must
// not follow.
std::optional<Detail> ReadDetail(Ctx& ctx) {
  Detail d;
  auto tags = QueryFlag(ctx, "with_tag", true);
  if (!tags) return std::nullopt;
  auto labels = QueryFlag(ctx, "with_label", false);
  if (!labels) return std::nullopt;
  auto scan = QueryFlag(ctx, "with_scan_overview", false);
  if (!scan) return std::nullopt;
  // These flags do not change the record; they are read only so that an invalid value is refused.
  for (const char* ignored : {"with_accessory", "with_signature", "with_immutable_status"})
    if (!QueryFlag(ctx, ignored, false)) return std::nullopt;
  d.tags = *tags;
  d.labels = *labels;
  d.scan_overview = *scan;
  if (d.scan_overview) d.reports = AcceptedReports(ctx);
  return d;
}

// Borrowed pointers into the store, valid until the element they point to is erased. The artifact
// stays null when only a repository was resolved.
struct Target {
  Project* project = nullptr;
  Repository* repo = nullptr;
  Artifact* artifact = nullptr;
};

// The project and repository of the path; answers 403/404 and gives nothing otherwise.
std::optional<Target> PathRepository(Ctx& ctx, bool write) {
  Target t;
  // Chooses the project check by the right the handler needs; that check also sends the error.
  t.project = write ? WritableProject(ctx, ctx.Param("project"), ProjectRef::kName)
                    : ReadableProject(ctx, ctx.Param("project"), ProjectRef::kName);
  if (!t.project) return std::nullopt;
  // Repositories are stored under their full name, so the project name is put back in front.
  std::string full = t.project->name + "/" + ctx.Param("repository");
  t.repo = ctx.store.FindRepository(t.project->id, full);
  if (!t.repo) {
    ctx.SendError(404, "repository " + full + " not found");
    return std::nullopt;
  }
  return t;
}

// Wants an algorithm name, a colon and at least 32 hex digits, so "sha256:abc" is refused.
bool IsDigest(const std::string& ref) {
  static const std::regex kDigest("[a-z0-9]+([+._-][a-z0-9]+)*:[a-fA-F0-9]{32,}");
  return std::regex_match(ref, kDigest);
}

// As PathRepository, and the artifact that the path's reference (a digest or a tag) names.
std::optional<Target> PathArtifact(Ctx& ctx, bool write) {
  auto t = PathRepository(ctx, write);
  if (!t) return std::nullopt;
  const std::string& ref = ctx.Param("reference");
  // A tag name cannot contain a colon, as CreateTag enforces, so a colon marks the reference as a
  // digest.
  bool digest = ref.find(':') != std::string::npos;
  if (digest && !IsDigest(ref)) {
    ctx.SendError(400, "invalid reference: " + ref);
    return std::nullopt;
  }
  for (Artifact* a : ctx.store.ArtifactsOf(t->repo->id)) {
    bool match = digest ? a->digest == ref
                        : std::any_of(a->tags.begin(), a->tags.end(), [&](const Tag& tag) { return tag.name == ref; });
    if (match) {
      t->artifact = a;
      // Settling here means that every handler using this function sees the current scan state; a
      // scan whose time is up no longer blocks a new one.
      Settle(*a);
      return t;
    }
  }
  ctx.SendError(404, "artifact " + t->repo->name + (digest ? "@" : ":") + ref + " not found");
  return std::nullopt;
}

void ListArtifacts(Ctx& ctx) {
  auto t = PathRepository(ctx, false);
  if (!t) return;
  auto detail = ReadDetail(ctx);
  if (!detail) return;
  auto items = ctx.store.ArtifactsOf(t->repo->id);
  // Settled before any record is built, so filters, sorting and output see the same scan state.
  for (Artifact* a : items) Settle(*a);
  // Newest first.
  std::stable_sort(items.begin(), items.end(), [](const Artifact* a, const Artifact* b) {
    // Push times are compared as text, which relies on a format that sorts like the time itself.
    // The ID breaks ties, so pages do not shift between requests.
    return a->push_time != b->push_time ? a->push_time > b->push_time : a->id > b->id;
  });
  Store& store = ctx.store;
  std::function<Json(const Artifact&)> to_json = [&](const Artifact& a) {
    // Artifacts marked this way show their labels even when the request did not ask for them.
    if (!a.always_detailed) return ArtifactJson(store, a, *detail);
    Detail full = *detail;
    full.labels = true;
    return ArtifactJson(store, a, full);
  };
  // "tags" (tag names) and "labels" (label IDs) work whatever the record shows.
  FieldGetter field = [&](const Json& r, const std::string& key) -> std::optional<Json> {
    if (key == "tags" || key == "labels") {
      // Goes back to the store because the record may have been built without tags or labels, and
      // its own entries are objects rather than plain names and IDs.
      const Artifact& a = store.artifacts.at(r.at("id").get<int64_t>());
      Json list = Json::array();
      if (key == "tags")
        for (const auto& tag : a.tags) list.push_back(tag.name);
      else
        for (int64_t id : a.label_ids) list.push_back(id);
      return list;
    }
    if (r.contains(key)) return r.at(key);
    return std::nullopt;
  };
  SendList<Artifact>(ctx, items, to_json, field);
}

void GetArtifact(Ctx& ctx) {
  auto t = PathArtifact(ctx, false);
  if (!t) return;
  auto detail = ReadDetail(ctx);
  if (!detail) return;
  ctx.SendJson(200, ArtifactJson(ctx.store, *t->artifact, *detail));
}

void DeleteArtifact(Ctx& ctx) {
  auto t = PathArtifact(ctx, true);
  if (!t) return;
  // The log entry comes first because it reads the digest through t->artifact, which dangles after
  // the erase.
  ctx.store.AddLog(t->project->id, ctx.Username(), t->repo->name + "@" + t->artifact->digest, "artifact", "delete");
  ctx.store.artifacts.erase(t->artifact->id);
  // Counted after the erase, so the removed artifact is no longer included.
  ctx.store.CountArtifacts(t->repo->id);
  t->repo->update_time = NowTime();
  ctx.SendEmpty(200);
}

void StartScan(Ctx& ctx) {
  auto t = PathArtifact(ctx, true);
  if (!t) return;
  Artifact& a = *t->artifact;
  // PathArtifact has just settled the scan, so "Running" here means that its time is not yet up.
  if (a.scan && a.scan->status == "Running")
    return ctx.SendError(409, "a scan of artifact " + a.digest + " is already running");
  Scan scan;
  scan.status = "Running";
  scan.start_time = NowTime();
  scan.started_ms = SteadyMs();
  // The start time goes into the seed so that repeated scans of one artifact get different report
  // IDs.
  scan.report_id = MakeReportId(a.digest + scan.start_time + std::to_string(scan.started_ms));
  // Run time and outcome are fixed at the start and copied into the scan, which later carries them
  // out in FinishScan.
  ScanRule plan = ctx.store.scans.Take(t->repo->name, a.digest);
  scan.run_millis = plan.scan_millis;
  scan.outcome = plan.outcome;
  a.scan = scan;
  ctx.SendEmpty(202);
}

void StopScan(Ctx& ctx) {
  auto t = PathArtifact(ctx, true);
  if (!t) return;
  Artifact& a = *t->artifact;
  // Also refuses a scan whose time has run out, since resolving the path has already ended it.
  if (!a.scan || a.scan->status != "Running")
    return ctx.SendError(409, "no scan of artifact " + a.digest + " is running");
  a.scan->status = "Stopped";
  a.scan->end_time = NowTime();
  // Whole seconds without a minimum, so stopping after 400 ms gives 0.
  a.scan->duration = (SteadyMs() - a.scan->started_ms) / 1000;
  ctx.SendEmpty(202);
}

void ListTags(Ctx& ctx) {
  auto t = PathArtifact(ctx, false);
  if (!t) return;
  const Artifact& a = *t->artifact;
  std::vector<Tag*> items;
  // The pointers refer to elements of the tag vector, which must not change before the list is
  // sent.
  for (auto& tag : t->artifact->tags) items.push_back(&tag);
  std::function<Json(const Tag&)> to_json = [&](const Tag& tag) { return TagJson(a, tag); };
  SendList<Tag>(ctx, items, to_json);
}

void CreateTag(Ctx& ctx) {
  auto t = PathArtifact(ctx, true);
  if (!t) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  // The order matters: the field is only read once the body is known to be an object that has it.
  if (!body->is_object() || !body->contains("name") || !(*body)["name"].is_string())
    return ctx.SendError(400, "the tag needs a \"name\"");
  std::string name = (*body)["name"].get<std::string>();
  // One letter, digit or underscore and then up to 127 more characters that may also be '.' or
  // '-'. "v1.0" passes and ".v1" does not.
  static const std::regex kTagName("[\\w][\\w.-]{0,127}");
  if (!std::regex_match(name, kTagName)) return ctx.SendError(400, "invalid tag name: " + name);
  // A tag must be unique in the whole repository, not just on this artifact, because PathArtifact
  // takes the first artifact that carries it.
  for (const Artifact* other : ctx.store.ArtifactsOf(t->repo->id))
    for (const auto& tag : other->tags)
      if (tag.name == name) return ctx.SendError(409, "tag " + name + " already exists in " + t->repo->name);
  Tag tag;
  tag.id = ctx.store.NextId("tag");
  tag.name = name;
  tag.push_time = NowTime();
  tag.pull_time = kZeroTime;
  t->artifact->tags.push_back(tag);
  ctx.store.AddLog(t->project->id, ctx.Username(), t->repo->name + ":" + name, "tag", "create");
  // Names the artifact by digest even if the request used a tag, since a tag can be removed. The
  // new name needs no escaping, as the pattern above allows no special characters.
  ctx.res.set_header("Location", "/api/v2.0/projects/" + t->project->name + "/repositories/" +
                                     EscapeSegment(ctx.Param("repository")) + "/artifacts/" + t->artifact->digest +
                                     "/tags/" + name);
  ctx.SendEmpty(201);
}

void DeleteTag(Ctx& ctx) {
  auto t = PathArtifact(ctx, true);
  if (!t) return;
  auto& tags = t->artifact->tags;
  const std::string& name = ctx.Param("tag");
  // Searches this artifact only; a tag on another artifact of the repository counts as not found.
  auto it = std::find_if(tags.begin(), tags.end(), [&](const Tag& tag) { return tag.name == name; });
  if (it == tags.end()) return ctx.SendError(404, "tag " + name + " of artifact " + t->artifact->digest + " not found");
  // The name belongs to the request and not to the erased element, so the log entry below can
  // still use it.
  tags.erase(it);
  ctx.store.AddLog(t->project->id, ctx.Username(), t->repo->name + ":" + name, "tag", "delete");
  ctx.SendEmpty(200);
}

void AddArtifactLabel(Ctx& ctx) {
  auto t = PathArtifact(ctx, true);
  if (!t) return;
  auto body = ctx.BodyJson();
  if (!body) return;
  // Refuses fractions, texts and values below 1 before the ID is used for the lookup.
  if (!body->is_object() || !body->contains("id") || !(*body)["id"].is_number_integer() ||
      (*body)["id"].get<int64_t>() <= 0)
    return ctx.SendError(400, "the label needs an \"id\"");
  int64_t id = (*body)["id"].get<int64_t>();
  auto it = ctx.store.labels.find(id);
  // A label the user may not read is answered exactly like one that does not exist.
  if (it == ctx.store.labels.end() || !CanReadLabel(ctx, it->second))
    return ctx.SendError(404, "label " + std::to_string(id) + " not found");
  const Label& label = it->second;
  // A label with scope "p" fits only artifacts of its own project; others skip this check.
  if (label.scope == "p" && label.project_id != t->project->id)
    return ctx.SendError(400, "label " + label.name + " belongs to another project");
  auto& ids = t->artifact->label_ids;
  if (std::find(ids.begin(), ids.end(), id) != ids.end())
    return ctx.SendError(409, "label " + label.name + " is already attached to artifact " + t->artifact->digest);
  ids.push_back(id);
  ctx.SendEmpty(200);
}

void RemoveArtifactLabel(Ctx& ctx) {
  auto t = PathArtifact(ctx, true);
  if (!t) return;
  auto id = ParseInt(ctx.Param("label"));
  if (!id) return ctx.SendError(400, "invalid label ID: " + ctx.Param("label"));
  auto& ids = t->artifact->label_ids;
  // Looks only at the attached IDs, so an ID whose label has left the store can still be removed.
  auto it = std::find(ids.begin(), ids.end(), *id);
  if (it == ids.end())
    return ctx.SendError(404, "label " + std::to_string(*id) + " is not attached to artifact " + t->artifact->digest);
  ids.erase(it);
  ctx.SendEmpty(200);
}

}  // namespace

void SeedArtifacts(Store& store) {
  constexpr int64_t kMiB = 1024 * 1024;
  for (auto& [repo_id, repo] : store.repositories) {
    // Each repository gets at least one artifact, even if its count says 0; the recount after the
    // inner loop then brings the count in line.
    int64_t n = std::max<int64_t>(1, repo.artifact_count);
    for (int64_t i = 0; i < n; ++i) {
      Artifact a;
      a.id = store.NextId("artifact");
      a.project_id = repo.project_id;
      a.repository_id = repo.id;
      a.digest = MakeDigest(repo.name + "#" + std::to_string(i));
      a.media_type = "application/vnd.oci.image.config.v1+json";
      a.manifest_media_type = "application/vnd.oci.image.manifest.v1+json";
      // Sizes spread around 25 MiB and add up to n * 25 MiB.
      a.size = 25 * kMiB + (2 * i - (n - 1)) * (kMiB / 2);
      // Grows with i, so the last artifact is the newest and takes the "latest" tag. Repository 2
      // with i = 1 gives 20000 + 20000 + 3600 = 43600.
      int64_t offset = 20000 + repo.id * 10000 + i * 3600;
      a.push_time = SeedTime(offset);
      a.pull_time = i == n - 1 ? SeedTime(offset + 1800) : "";
      a.extra_attrs = Json{{"architecture", "amd64"},
                           {"os", "linux"},
                           {"author", ""},
                           {"created", SeedTime(offset - 600)},
                           {"config", Json{{"Env", Json::array({"PATH=/usr/local/bin:/usr/bin:/bin"})}}}};
      a.annotations["org.opencontainers.image.version"] = "1." + std::to_string(i);
      // Copies the times of the artifact, so it may be called only after they are set and before
      // the artifact is moved into the store.
      auto tag = [&](const std::string& name) {
        a.tags.push_back(Tag{store.NextId("tag"), name, a.push_time, a.pull_time.empty() ? kZeroTime : a.pull_time});
      };
      if (n < 3 || i > 0) tag("1." + std::to_string(i));  // the oldest of three or more stays untagged
      // A single artifact carries both "1.0" and "latest"; of three, the last one has "1.2" and
      // "latest".
      if (i == n - 1) tag("latest");
      store.artifacts[a.id] = std::move(a);
    }
    store.CountArtifacts(repo.id);
  }

  // library/nginx:latest has a finished scan with findings and the label "stable"; team-a/team/app:latest
  // a clean one.
  auto latest = [&](const std::string& project, const std::string& inner) -> Artifact* {
    const Project* p = store.FindProjectByName(project);
    const Repository* r = p ? store.FindRepository(p->id, project + "/" + inner) : nullptr;
    if (!r) return nullptr;
    for (Artifact* a : store.ArtifactsOf(r->id))
      for (const auto& t : a->tags)
        if (t.name == "latest") return a;
    return nullptr;
  };
  // Writes a completed scan directly, without StartScan. Its times reuse the push and pull times,
  // and the 1800 matches the gap set between them above.
  auto finished = [&](Artifact& a, std::map<std::string, int64_t> summary, int64_t fixable) {
    Scan s;
    s.status = "Success";
    s.report_id = MakeReportId(a.digest);
    s.start_time = a.push_time;
    s.end_time = a.pull_time.empty() ? a.push_time : a.pull_time;
    s.duration = a.pull_time.empty() ? 0 : 1800;
    s.summary = std::move(summary);
    s.fixable = fixable;
    a.scan = s;
  };
  if (Artifact* a = latest("library", "nginx")) {
    finished(*a, {{"Critical", 1}, {"High", 3}, {"Medium", 5}, {"Low", 2}}, 6);
    for (const auto& [id, l] : store.labels)
      if (l.scope == "g" && l.name == "stable") a->label_ids.push_back(id);
  }
  // An empty summary makes the report show the severity "None" with a total of 0.
  if (Artifact* a = latest("team-a", "team/app")) finished(*a, {}, 0);
}

void SeedBulkArtifacts(Store& store, int64_t count) {
  // Dereferenced without a check, so the user "admin" must already exist. The copy does not depend
  // on the store staying unchanged.
  const User admin = *store.FindUser("admin");
  Project p;
  p.id = store.NextId("project");
  p.name = "bench";
  p.owner_id = admin.id;
  p.owner_name = admin.username;
  p.metadata["public"] = "false";
  p.creation_time = p.update_time = SeedTime(0);
  store.AddQuota(p.id, -1, p.creation_time);
  store.InsertProject(p);
  Repository r;
  r.id = store.NextId("repository");
  r.project_id = p.id;
  r.name = "bench/app";
  r.creation_time = r.update_time = SeedTime(0);
  store.repositories[r.id] = r;

  // Five labels with scope "g", shared by all the artifacts below.
  std::vector<int64_t> label_ids;
  for (int i = 1; i <= 5; ++i) {
    Label l;
    l.id = store.NextId("label");
    l.name = "bench-label-" + std::to_string(i);
    l.color = "#0095D3";
    l.description = "benchmark label";
    l.scope = "g";
    l.creation_time = l.update_time = SeedTime(0);
    store.labels[l.id] = l;
    label_ids.push_back(l.id);
  }
  for (int64_t i = 0; i < count; ++i) {
    Artifact a;
    a.id = store.NextId("artifact");
    a.project_id = p.id;
    a.repository_id = r.id;
    a.digest = MakeDigest("bench#" + std::to_string(i));
    a.media_type = "application/vnd.oci.image.config.v1+json";
    a.manifest_media_type = "application/vnd.oci.image.manifest.v1+json";
    // Repeats every 50 artifacts, from 20 to 69 MiB.
    a.size = (20 + i % 50) * 1024 * 1024;
    a.push_time = SeedTime(3600 + i * 60);
    a.extra_attrs = Json{{"architecture", "amd64"}, {"os", "linux"}};
    // The artifact number leads the name, so tags stay unique in the repository: artifact 7 has
    // "7.0" to "7.19".
    for (int t = 0; t < 20; ++t)
      a.tags.push_back(Tag{store.NextId("tag"), std::to_string(i) + "." + std::to_string(t), a.push_time, kZeroTime});
    a.label_ids = label_ids;
    // Makes ListArtifacts include the labels whatever the request says, which keeps the benchmark
    // records large.
    a.always_detailed = true;
    Scan s;
    s.status = "Success";
    s.report_id = MakeReportId(a.digest);
    s.start_time = s.end_time = a.push_time;
    s.duration = 30;
    // The different divisors vary the mix from one artifact to the next: number 10 gets 1, 0, 3
    // and 10.
    s.summary = {{"Critical", i % 3}, {"High", i % 5}, {"Medium", i % 7}, {"Low", i % 11}};
    s.fixable = i % 4;
    a.scan = s;
    store.artifacts[a.id] = std::move(a);
  }
  // Counted once after the loop rather than for each artifact.
  store.CountArtifacts(r.id);
}

// Each route asks only for a logged-in user; the rights on the project are checked in the
// handlers, through PathRepository.
void RegisterArtifacts(Router& router) {
  const std::string base = "/projects/{project}/repositories/{repository}/artifacts";
  const std::string one = base + "/{reference}";
  router.Add("GET", base, Access::kUser, ListArtifacts);
  router.Add("GET", one, Access::kUser, GetArtifact);
  router.Add("DELETE", one, Access::kUser, DeleteArtifact);
  router.Add("POST", one + "/scan", Access::kUser, StartScan);
  router.Add("POST", one + "/scan/stop", Access::kUser, StopScan);
  router.Add("GET", one + "/tags", Access::kUser, ListTags);
  router.Add("POST", one + "/tags", Access::kUser, CreateTag);
  router.Add("DELETE", one + "/tags/{tag}", Access::kUser, DeleteTag);
  router.Add("POST", one + "/labels", Access::kUser, AddArtifactLabel);
  router.Add("DELETE", one + "/labels/{label}", Access::kUser, RemoveArtifactLabel);
}

}  // namespace skelda::devserver
