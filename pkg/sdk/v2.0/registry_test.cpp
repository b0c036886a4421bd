// Tests of the registry models' wire form: what the create and update bodies carry.
#include "sdk/v2.0/models/codec.hpp"
#include "sdk/v2.0/registry.hpp"

#include <gtest/gtest.h>

namespace skelda::sdk::models {

// Pins the JSON that the registry models write and read. The encoding tests compare the whole
// text, so an extra, missing or reordered key fails them. The decoding test starts from a
// server-style record and checks members one at a time, including one the record does not hold.
TEST(RegistryModel, CreateBodyKeepsIdDatesAndCredentialButNoStatus) {
  Registry r;
  r.Name = "hub";
  r.Type = "docker-hub";
  r.URL = "https://hub.docker.com";
  r.Credential = RegistryCredential{.Type = "basic"};
  EXPECT_EQ(Encode(r).dump(),
            R"({"creation_time":"0001-01-01T00:00:00.000Z","credential":{"type":"basic"},"id":0,)"
            R"("name":"hub","type":"docker-hub","update_time":"0001-01-01T00:00:00.000Z",)"
            R"("url":"https://hub.docker.com"})");
}

// An optional that holds "" or false counts as present, so omit-empty drops a key only when the
// optional has no value.
TEST(RegistryModel, UpdateBodySendsEveryPresentKeyEvenWhenEmpty) {
  RegistryUpdate u{.AccessKey = "", .AccessSecret = "", .CredentialType = "", .Description = "",
                   .Insecure = false, .Name = "n", .URL = ""};
  EXPECT_EQ(Encode(u).dump(),
            R"({"access_key":"","access_secret":"","credential_type":"","description":"",)"
            R"("insecure":false,"name":"n","url":""})");
  // With nothing set the body is an empty object, not a list of nulls.
  EXPECT_EQ(Encode(RegistryUpdate{}).dump(), "{}");
}

TEST(RegistryModel, DecodesServerRecord) {
  Registry r;
  ASSERT_TRUE(DecodeJson(R"({"id":7,"name":"q","insecure":true,"status":"healthy",
      "credential":{"type":"basic","access_key":"u","access_secret":"*****"},
      "creation_time":"2024-05-01T10:00:00.000Z"})",
                         r)
                  .ok());
  EXPECT_EQ(r.ID, 7);
  EXPECT_TRUE(r.Insecure);
  ASSERT_TRUE(r.Credential.has_value());
  EXPECT_EQ(r.Credential->AccessKey, "u");
  EXPECT_EQ(r.CreationTime.String(), "2024-05-01T10:00:00.000Z");
  // The record has no "update_time"; decoding still succeeds and the member keeps its zero time.
  EXPECT_TRUE(r.UpdateTime.IsZero());
}

// Each value given to a builder lands in its own key: distinct values catch a swapped argument.
TEST(RegistryBuilders, CreateBodyCarriesEachValueInItsKey) {
  EXPECT_EQ(Encode(NewRegistry("hub", "docker-hub", "https://h", "d", true,
                               RegistryCredential{.AccessKey = "k", .AccessSecret = "s", .Type = "basic"}))
                .dump(),
            R"({"creation_time":"0001-01-01T00:00:00.000Z",)"
            R"("credential":{"access_key":"k","access_secret":"s","type":"basic"},"description":"d","id":0,)"
            R"("insecure":true,"name":"hub","type":"docker-hub","update_time":"0001-01-01T00:00:00.000Z",)"
            R"("url":"https://h"})");
  // No credential given: no credential key, and nothing filled in for what was left empty.
  EXPECT_EQ(Encode(NewRegistry("hub", "quay", "u", "", false, std::nullopt)).dump(),
            R"({"creation_time":"0001-01-01T00:00:00.000Z","id":0,"name":"hub","type":"quay",)"
            R"("update_time":"0001-01-01T00:00:00.000Z","url":"u"})");
}

TEST(RegistryBuilders, UpdateBodyHasAKeyForEachGivenValueOnly) {
  EXPECT_EQ(Encode(RegistryUpdateOf("n", "u", "d", true, "t", "k", "s")).dump(),
            R"({"access_key":"k","access_secret":"s","credential_type":"t","description":"d",)"
            R"("insecure":true,"name":"n","url":"u"})");
  EXPECT_EQ(Encode(RegistryUpdateOf("n", "u", std::nullopt, std::nullopt, "", std::nullopt, std::nullopt)).dump(),
            R"({"credential_type":"","name":"n","url":"u"})");
}

}  // namespace skelda::sdk::models
