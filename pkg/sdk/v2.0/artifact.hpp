// Artifact models: an artifact of a repository with its tags, labels, references, accessories and
// scan summaries.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "sdk/v2.0/client/skelda_api.hpp"
#include "sdk/v2.0/label.hpp"
#include "sdk/v2.0/models/model.hpp"

namespace skelda::sdk::models {

// Tag times are always written; an unset one as the zero time.
struct Tag {
  // The numeric ids start at 0 and carry kOmitEmpty, so a Tag built with just a Name for CreateTag
  // leaves them out of the body; Immutable has no such flag and goes out as false.
  int64_t ArtifactID = 0;
  int64_t ID = 0;
  bool Immutable = false;
  std::string Name;
  DateTime PullTime;
  DateTime PushTime;
  int64_t RepositoryID = 0;
  // Ties each member to its JSON key; a new member needs its own entry here to take part in JSON.
  // The entries also set the order of the keys in the output.
  SKELDA_MODEL(Tag, SKELDA_FIELD(ArtifactID, "artifact_id", kOmitEmpty), SKELDA_FIELD(ID, "id", kOmitEmpty),
               SKELDA_FIELD(Immutable, "immutable"), SKELDA_FIELD(Name, "name", kOmitEmpty),
               SKELDA_FIELD(PullTime, "pull_time"), SKELDA_FIELD(PushTime, "push_time"),
               SKELDA_FIELD(RepositoryID, "repository_id", kOmitEmpty))
};

struct AdditionLink {
  bool Absolute = false;
  std::string Href;
  SKELDA_MODEL(AdditionLink, SKELDA_FIELD(Absolute, "absolute"), SKELDA_FIELD(Href, "href", kOmitEmpty))
};

struct Platform {
  List<std::string> OsFeatures;
  std::string OsVersion;
  std::string Architecture;
  std::string Os;
  std::string Variant;
  // The single quotes inside "'os.features'" and "'os.version'" are part of the key strings handed
  // to SKELDA_FIELD; removing them changes what is passed.
  SKELDA_MODEL(Platform, SKELDA_FIELD(OsFeatures, "'os.features'"), SKELDA_FIELD(OsVersion, "'os.version'", kOmitEmpty),
               SKELDA_FIELD(Architecture, "architecture", kOmitEmpty), SKELDA_FIELD(Os, "os", kOmitEmpty),
               SKELDA_FIELD(Variant, "variant", kOmitEmpty))
};

// Links a parent to a child by id, with the child's digest beside it; an Artifact thus lists its
// children as references and does not nest further Artifact objects.
struct Reference {
  std::map<std::string, std::string> Annotations;
  std::string ChildDigest;
  int64_t ChildID = 0;
  int64_t ParentID = 0;
  // The type is spelled with its full name because the member is called Platform too; inside the
  // struct the short name would mean the member.
  std::optional<::skelda::sdk::models::Platform> Platform;
  List<std::string> Urls;
  SKELDA_MODEL(Reference, SKELDA_FIELD(Annotations, "annotations", kOmitEmpty),
               SKELDA_FIELD(ChildDigest, "child_digest", kOmitEmpty), SKELDA_FIELD(ChildID, "child_id", kOmitEmpty),
               SKELDA_FIELD(ParentID, "parent_id", kOmitEmpty), SKELDA_FIELD(Platform, "platform", kOmitEmpty),
               SKELDA_FIELD(Urls, "urls"))
};

// Of these members just ID and SubjectArtifactID carry kOmitEmpty; an unset Digest goes out as an
// empty string and an unset Size as 0.
struct Accessory {
  int64_t ArtifactID = 0;
  DateTime CreationTime;
  std::string Digest;
  std::string Icon;
  int64_t ID = 0;
  int64_t Size = 0;
  std::string SubjectArtifactDigest;
  int64_t SubjectArtifactID = 0;
  std::string SubjectArtifactRepo;
  std::string Type;
  SKELDA_MODEL(Accessory, SKELDA_FIELD(ArtifactID, "artifact_id"), SKELDA_FIELD(CreationTime, "creation_time"),
               SKELDA_FIELD(Digest, "digest"), SKELDA_FIELD(Icon, "icon"), SKELDA_FIELD(ID, "id", kOmitEmpty),
               SKELDA_FIELD(Size, "size"), SKELDA_FIELD(SubjectArtifactDigest, "subject_artifact_digest"),
               SKELDA_FIELD(SubjectArtifactID, "subject_artifact_id", kOmitEmpty),
               SKELDA_FIELD(SubjectArtifactRepo, "subject_artifact_repo"), SKELDA_FIELD(Type, "type"))
};

// The counts carry no kOmitEmpty, so a report without findings still shows "fixable":0 and
// "total":0.
struct VulnerabilitySummary {
  int64_t Fixable = 0;
  std::map<std::string, int64_t> Summary;  // severity to count
  int64_t Total = 0;
  SKELDA_MODEL(VulnerabilitySummary, SKELDA_FIELD(Fixable, "fixable"), SKELDA_FIELD(Summary, "summary"),
               SKELDA_FIELD(Total, "total"))
};

// Each member is left out when empty, so a default ScannerInfo has no keys; NativeReportSummary
// holds it in an optional to tell an absent scanner from an empty one.
struct ScannerInfo {
  std::string Name;
  std::string Vendor;
  std::string Version;
  SKELDA_MODEL(ScannerInfo, SKELDA_FIELD(Name, "name", kOmitEmpty), SKELDA_FIELD(Vendor, "vendor", kOmitEmpty),
               SKELDA_FIELD(Version, "version", kOmitEmpty))
};

// One report's entry in Artifact::ScanOverview. ScannerInfo and VulnerabilitySummary are defined
// above it because the optional members store them by value and need complete types.
struct NativeReportSummary {
  int64_t CompletePercent = 0;
  int64_t Duration = 0;
  // Like StartTime it has no kOmitEmpty; a summary without an end time still writes the key, as
  // the zero time.
  DateTime EndTime;
  std::string ReportID;
  std::string ScanStatus;
  std::optional<ScannerInfo> Scanner;
  std::string Severity;
  DateTime StartTime;
  std::optional<VulnerabilitySummary> Summary;
  SKELDA_MODEL(NativeReportSummary, SKELDA_FIELD(CompletePercent, "complete_percent", kOmitEmpty),
               SKELDA_FIELD(Duration, "duration", kOmitEmpty), SKELDA_FIELD(EndTime, "end_time"),
               SKELDA_FIELD(ReportID, "report_id", kOmitEmpty), SKELDA_FIELD(ScanStatus, "scan_status", kOmitEmpty),
               SKELDA_FIELD(Scanner, "scanner", kOmitEmpty), SKELDA_FIELD(Severity, "severity", kOmitEmpty),
               SKELDA_FIELD(StartTime, "start_time"), SKELDA_FIELD(Summary, "summary", kOmitEmpty))
};

// The root model, returned by ListArtifacts and GetArtifact; the structs above are its parts and
// come first for that reason. What it carries depends on the request: labels and the scan overview
// are asked for through ArtifactDetails.
struct Artifact {
  List<Accessory> Accessories;
  std::map<std::string, AdditionLink> AdditionLinks;
  std::map<std::string, std::string> Annotations;
  std::string Digest;
  // RawJson keeps each value undecoded, so its shape is not checked when the artifact is read.
  std::map<std::string, RawJson> ExtraAttrs;
  std::string Icon;
  int64_t ID = 0;
  List<Label> Labels;
  std::string ManifestMediaType;
  std::string MediaType;
  int64_t ProjectID = 0;
  DateTime PullTime;
  DateTime PushTime;
  List<Reference> References;
  int64_t RepositoryID = 0;
  std::map<std::string, NativeReportSummary> ScanOverview;  // report kind to summary
  int64_t Size = 0;
  List<Tag> Tags;
  std::string Type;
  // The four lists and the two times have no kOmitEmpty, so their keys are present even for a
  // default Artifact, while unset maps, strings and numbers drop out.
  SKELDA_MODEL(Artifact, SKELDA_FIELD(Accessories, "accessories"),
               SKELDA_FIELD(AdditionLinks, "addition_links", kOmitEmpty),
               SKELDA_FIELD(Annotations, "annotations", kOmitEmpty), SKELDA_FIELD(Digest, "digest", kOmitEmpty),
               SKELDA_FIELD(ExtraAttrs, "extra_attrs", kOmitEmpty), SKELDA_FIELD(Icon, "icon", kOmitEmpty),
               SKELDA_FIELD(ID, "id", kOmitEmpty), SKELDA_FIELD(Labels, "labels"),
               SKELDA_FIELD(ManifestMediaType, "manifest_media_type", kOmitEmpty),
               SKELDA_FIELD(MediaType, "media_type", kOmitEmpty), SKELDA_FIELD(ProjectID, "project_id", kOmitEmpty),
               SKELDA_FIELD(PullTime, "pull_time"), SKELDA_FIELD(PushTime, "push_time"),
               SKELDA_FIELD(References, "references"), SKELDA_FIELD(RepositoryID, "repository_id", kOmitEmpty),
               SKELDA_FIELD(ScanOverview, "scan_overview", kOmitEmpty), SKELDA_FIELD(Size, "size", kOmitEmpty),
               SKELDA_FIELD(Tags, "tags"), SKELDA_FIELD(Type, "type", kOmitEmpty))
};

}  // namespace skelda::sdk::models

namespace skelda::sdk::client {

// Adjacent string literals join at compile time, so the scan path becomes
// "/projects/{project_name}/repositories/{repository_name}/artifacts/{reference}/scan". Both
// macros are undefined after the last operation, which keeps them out of the files that include
// this header.
#define SKELDA_ARTIFACT_PATH "/projects/{project_name}/repositories/{repository_name}/artifacts"
#define SKELDA_ONE_ARTIFACT_PATH SKELDA_ARTIFACT_PATH "/{reference}"

// A call succeeds on the one status in .success; statuses in .errors are decoded as API errors,
// and others are reported as not matching the declared ones.
inline constexpr Operation kListArtifacts{.id = "listArtifacts",
                                          .method = "GET",
                                          .path = SKELDA_ARTIFACT_PATH,
                                          .success = 200,
                                          .errors = {400, 401, 403, 404, 500}};
inline constexpr Operation kGetArtifact{.id = "getArtifact",
                                        .method = "GET",
                                        .path = SKELDA_ONE_ARTIFACT_PATH,
                                        .success = 200,
                                        .errors = {400, 401, 403, 404, 500}};
// 400 is not declared here, so a 400 answer is reported as an undeclared status.
inline constexpr Operation kDeleteArtifact{.id = "deleteArtifact",
                                           .method = "DELETE",
                                           .path = SKELDA_ONE_ARTIFACT_PATH,
                                           .success = 200,
                                           .errors = {401, 403, 404, 500}};
// 202 means the scan was accepted, not that it is finished; its outcome has to be read later,
// through GetArtifact with the scan overview.
inline constexpr Operation kScanArtifact{.id = "scanArtifact",
                                         .method = "POST",
                                         .path = SKELDA_ONE_ARTIFACT_PATH "/scan",
                                         .success = 202,
                                         .errors = {400, 401, 403, 404, 500}};
inline constexpr Operation kStopScanArtifact{.id = "stopScanArtifact",
                                             .method = "POST",
                                             .path = SKELDA_ONE_ARTIFACT_PATH "/scan/stop",
                                             .success = 202,
                                             .errors = {400, 401, 403, 404, 500}};
inline constexpr Operation kListTags{.id = "listTags",
                                     .method = "GET",
                                     .path = SKELDA_ONE_ARTIFACT_PATH "/tags",
                                     .success = 200,
                                     .errors = {400, 401, 403, 404, 500}};
// Shares its path with kListTags; the method, the success status and the additional errors 405 and
// 409 set the two apart.
inline constexpr Operation kCreateTag{.id = "createTag",
                                      .method = "POST",
                                      .path = SKELDA_ONE_ARTIFACT_PATH "/tags",
                                      .success = 201,
                                      .errors = {400, 401, 403, 404, 405, 409, 500}};
inline constexpr Operation kDeleteTag{.id = "deleteTag",
                                      .method = "DELETE",
                                      .path = SKELDA_ONE_ARTIFACT_PATH "/tags/{tag_name}",
                                      .success = 200,
                                      .errors = {401, 403, 404, 500}};
inline constexpr Operation kAddLabel{.id = "addLabel",
                                     .method = "POST",
                                     .path = SKELDA_ONE_ARTIFACT_PATH "/labels",
                                     .success = 200,
                                     .errors = {400, 401, 403, 404, 409, 500}};
// Here the label is a path value; kAddLabel carries it in the body instead.
inline constexpr Operation kRemoveLabel{.id = "removeLabel",
                                        .method = "DELETE",
                                        .path = SKELDA_ONE_ARTIFACT_PATH "/labels/{label_id}",
                                        .success = 200,
                                        .errors = {401, 403, 404, 409, 500}};

#undef SKELDA_ONE_ARTIFACT_PATH
#undef SKELDA_ARTIFACT_PATH

// One artifact: `repository` is the name inside the project (team/app of library/team/app) and
// travels as one path segment; `reference` is a tag or a digest, sent as given.
struct ArtifactRef {
  // Fills {project_name}; an empty value, "." or ".." is refused before a request is sent.
  std::string project;
  std::string repository;
  std::string reference;
};

// The vulnerability report types this client reads, for the X-Accept-Vulnerabilities header; the
// first one is the report the scan overview is read from.
inline constexpr const char* kVulnerabilityReport = "application/vnd.security.vulnerability.report; version=1.1";
// Repeats the text of kVulnerabilityReport as its first entry, since a const char* constant cannot
// be joined the way string literals are; change both together.
inline constexpr const char* kAcceptVulnerabilities =
    "application/vnd.security.vulnerability.report; version=1.1, "
    "application/vnd.scanner.adapter.vuln.report.harbor+json; version=1.0";

// What an artifact answer carries beyond the record: its labels (with_label, sent true or false
// when one artifact is fetched), its scan overview (with_scan_overview=true and the report types
// in X-Accept-Vulnerabilities, only when asked).
struct ArtifactDetails {
  bool with_label = false;
  bool with_scan_overview = false;
};

Result<ListResponse<models::Artifact>> ListArtifacts(const SkeldaAPI& api, const std::string& project,
                                                     const std::string& repository, const PageQuery& params = {},
                                                     const ArtifactDetails& details = {}, const CallOptions& ctx = {});
// Every artifact of the repository (pages of ListAll, side by side).
Result<std::vector<models::Artifact>> ListAllArtifacts(const SkeldaAPI& api, const std::string& project,
                                                       const std::string& repository, const CallOptions& ctx = {});
Result<Response<models::Artifact>> GetArtifact(const SkeldaAPI& api, const ArtifactRef& ref,
                                               const ArtifactDetails& details, const CallOptions& ctx = {});
Result<EmptyResponse> DeleteArtifact(const SkeldaAPI& api, const ArtifactRef& ref, const CallOptions& ctx = {});
Result<EmptyResponse> ScanArtifact(const SkeldaAPI& api, const ArtifactRef& ref, const CallOptions& ctx = {});
Result<EmptyResponse> StopScanArtifact(const SkeldaAPI& api, const ArtifactRef& ref, const CallOptions& ctx = {});

Result<ListResponse<models::Tag>> ListTags(const SkeldaAPI& api, const ArtifactRef& ref, const CallOptions& ctx = {});
// Every tag of the artifact (pages of ListAll, side by side).
Result<std::vector<models::Tag>> ListAllTags(const SkeldaAPI& api, const ArtifactRef& ref, const CallOptions& ctx = {});
Result<CreatedResponse> CreateTag(const SkeldaAPI& api, const ArtifactRef& ref, const models::Tag& tag,
                                  const CallOptions& ctx = {});
Result<EmptyResponse> DeleteTag(const SkeldaAPI& api, const ArtifactRef& ref, const std::string& tag_name,
                                const CallOptions& ctx = {});

// Without a label the request goes out without a body.
Result<EmptyResponse> AddLabel(const SkeldaAPI& api, const ArtifactRef& ref, const std::optional<models::Label>& label,
                               const CallOptions& ctx = {});
Result<EmptyResponse> RemoveLabel(const SkeldaAPI& api, const ArtifactRef& ref, int64_t label_id,
                                  const CallOptions& ctx = {});

}  // namespace skelda::sdk::client
