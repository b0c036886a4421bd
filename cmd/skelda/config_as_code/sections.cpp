// The sections of the configuration document, in document order: the order export writes them
// in and apply makes their changes in (what another section needs comes first). A new section is
// its own file and one line here.
#include "cmd/skelda/config_as_code/section.hpp"

namespace skelda::cmd::config_as_code {

const Section& LabelsSection();
const Section& AllowlistSection();
const Section& ProjectsSection();
const Section& ImmutableRulesSection();
const Section& WebhooksSection();
const Section& ProjectLabelsSection();
const Section& RegistriesSection();
const Section& ScannersSection();
const Section& PreheatInstancesSection();

const std::vector<const Section*>& Sections() {
  static const std::vector<const Section*> all = {&LabelsSection(),   &AllowlistSection(),        &RegistriesSection(),
                                                  &ScannersSection(), &PreheatInstancesSection(), &ProjectsSection()};
  return all;
}

const std::vector<const Section*>& ProjectSections() {
  static const std::vector<const Section*> all = {&ImmutableRulesSection(), &WebhooksSection(),
                                                  &ProjectLabelsSection()};
  return all;
}

}  // namespace skelda::cmd::config_as_code
