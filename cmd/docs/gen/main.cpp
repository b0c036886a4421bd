// skelda-docs: documents made from skelda's command tree.
//   skelda-docs man DIR SOURCE       one page per command, DIR/skelda-<path>.1
//   skelda-docs completions DIR      DIR/completions/{bash/skelda,zsh/_skelda,fish/skelda.fish}
//   skelda-docs commands             the README's command list on standard output
//   skelda-docs readme FILE          FILE with its command list rewritten
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cmd/docs/docs.hpp"
#include "cmd/skelda/root.hpp"
#include "core/env.hpp"
#include "store/chosen_keyring.hpp"
#include "store/config.hpp"

namespace fs = std::filesystem;
using skelda::cli::Command;

namespace {

bool Write(const fs::path& path, const std::string& text) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) std::cerr << "skelda-docs: cannot write " << path.string() << "\n";
  return static_cast<bool>(out);
}

// The script `skelda completion <shell>` prints.
std::string Script(Command& root, const std::string& shell) {
  // The command's body alone: the root's pre-run step would read the user's configuration.
  std::ostringstream out, err;
  std::istringstream in;
  skelda::IOStreams io{&in, &out, &err};
  Command* cmd = root.FindChild("completion")->FindChild(shell);
  skelda::cli::Invocation inv{*cmd, {}, io};
  if (auto st = cmd->RunFunction()(inv); !st.ok()) std::cerr << st.error().Text() << "\n";
  return out.str();
}

int Usage() {
  std::cerr << "usage: skelda-docs man DIR SOURCE | completions DIR | commands | readme FILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  // The pages are made from the tree alone: no environment, no stored state.
  const skelda::MapEnv env;
  skelda::store::ConfigStore config(env);
  skelda::store::ChosenKeyring secrets([&env] { return skelda::store::ChooseKeyringProvider(env); });
  skelda::cmd::Factory factory(env, config, secrets);
  auto root = skelda::cmd::RootCmd(factory);
  skelda::cli::AddDefaultCommands(*root);
  const std::string& what = args[0];
  if (what == "man" && args.size() == 3) {
    for (auto* cmd : skelda::docs::DocumentedCommands(*root))
      if (!Write(fs::path(args[1]) / (skelda::docs::PageName(*cmd) + ".1"), skelda::docs::ManPage(*cmd, args[2])))
        return 1;
    return 0;
  }
  if (what == "completions" && args.size() == 2) {
    fs::path dir = fs::path(args[1]) / "completions";
    bool ok = Write(dir / "bash" / "skelda", Script(*root, "bash")) &&
              Write(dir / "zsh" / "_skelda", Script(*root, "zsh")) &&
              Write(dir / "fish" / "skelda.fish", Script(*root, "fish"));
    return ok ? 0 : 1;
  }
  if (what == "commands" && args.size() == 1) {
    std::cout << skelda::docs::CommandList(*root);
    return 0;
  }
  if (what == "readme" && args.size() == 2) {
    std::ifstream in(args[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto updated = skelda::docs::ReplaceCommandList(text.str(), skelda::docs::CommandList(*root));
    if (!updated) {
      std::cerr << "skelda-docs: " << args[1] << ": " << updated.error().Text() << "\n";
      return 1;
    }
    return Write(args[1], *updated) ? 0 : 1;
  }
  return Usage();
}
