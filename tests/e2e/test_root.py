"""The root command: help and groups, argument and command errors, global flags, logging, version."""
import re

import pytest

GROUPS = ["Core:", "Access:", "System:", "Utility:"]


def config_file(home):
    return home / ".config" / "skelda-cli" / "config.yaml"


def test_no_arguments_prints_root_help_and_touches_nothing(skelda, home):
    r = skelda()
    assert r.code == 0, r
    assert r.out.startswith("Official Skelda CLI\n\nUsage:\n  skelda [command]\n")
    # Comments in shell form, so the example can be pasted into a shell as it is.
    assert "\nExamples:\n\n  # Base command\n  skelda\n\n  # Display help about the command\n  skelda help\n" in r.out
    present = [g for g in GROUPS if "\n" + g + "\n" in r.out]
    assert "Utility:" in present
    assert [r.out.index("\n" + g + "\n") for g in present] == sorted(r.out.index("\n" + g + "\n") for g in present)
    assert re.search(r"\nUtility:\n  version +Version of Skelda CLI\n", r.out)
    assert re.search(r"\nAdditional Commands:\n  completion .*\n  help +Help about any command\n", r.out)
    for line in ["  -c, --config string          config file (default is $HOME/.config/skelda-cli/config.yaml)",
                 "  -o, --output-format string   Output format. One of: json|yaml",
                 "  -v, --verbose                verbose output"]:
        assert line + "\n" in r.out
    assert r.out.endswith('\nUse "skelda [command] --help" for more information about a command.\n')
    assert not config_file(home).exists()


@pytest.mark.parametrize("args", [["completion"], ["completion", "--help"], ["version", "-h"]])
def test_group_or_help_flag_prints_help_without_pre_run(skelda, home, args):
    r = skelda(*args)
    assert r.code == 0, r
    assert "Usage:\n  skelda " + args[0] in r.out
    assert "Global Flags:\n" in r.out
    assert not config_file(home).exists()


def test_argument_count_error_is_one_line_without_usage(skelda, home):
    r = skelda("completion", "bash", "extra")
    assert r.code == 1, r
    assert r.err.endswith('Error: unknown command "extra" for "skelda completion bash"\n')
    assert r.err.count("Error:") == 1 and "Usage:" not in r.err + r.out
    assert r.out == ""
    assert not config_file(home).exists()


def test_unknown_command_names_word_suggests_and_points_to_help(skelda, home):
    r = skelda("verson")
    assert r.code == 1, r
    assert r.err.endswith('Error: unknown command "verson" for "skelda"\n\nDid you mean this?\n\tversion\n\n'
                          "Run 'skelda --help' for usage.\n")
    r = skelda("completion", "powershell")
    assert r.code == 1, r
    assert r.err.endswith('Error: unknown command "powershell" for "skelda completion"\n'
                          "Run 'skelda completion --help' for usage.\n")


def test_unknown_flag_fails(skelda):
    r = skelda("version", "--bogus")
    assert r.code == 1, r
    assert r.err.endswith("Error: unknown flag: --bogus\n")


@pytest.mark.parametrize("args", [
    ["-o", "json", "version"], ["version", "-o", "json"], ["--output-format", "json", "version"],
    ["version", "--output-format=json"], ["-ojson", "version"], ["version", "-ojson"],
    ["-c", "cfg.yaml", "version"], ["version", "--config=cfg.yaml", "-v"],
])
def test_global_flags_before_or_after_the_command_word(skelda, home, args):
    r = skelda(*args, cwd=home)
    assert r.code == 0, r
    assert r.out.startswith("Version:      ")


def test_version_prints_five_labelled_lines(skelda):
    r = skelda("version", "ignored-extra-argument")
    assert r.code == 0, r
    lines = r.out.splitlines()
    assert [l[:14] for l in lines] == ["Version:      ", "C++ version:  ", "Git commit:   ", "Built:        ",
                                       "OS/Arch:      "]
    assert re.fullmatch(r"\d+\.\d+\.\d+.*", lines[0][14:])
    assert re.fullmatch(r"[a-z0-9]*/[a-z0-9]*", lines[4][14:])


def test_logging_quiet_by_default_debug_with_verbose(skelda, home):
    first = skelda("context", "list")
    assert first.code == 0, first
    assert "level=info" in first.err  # the first run's file lines show before logging is set up
    quiet = skelda("version")
    assert "level=debug" not in quiet.err
    loud = skelda("version", "--verbose")
    assert loud.code == 0, loud
    assert re.search(r"^time=\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d level=debug msg=", loud.err, re.M), loud


def test_fatal_start_up_failure_exits_one(skelda, home):
    folder = home / "a-folder"
    folder.mkdir()
    r = skelda("version", "--config", str(folder))
    assert r.code == 1, r
    assert "level=fatal" in r.err
    assert r.out == ""


# Commands that change something and print no result: an output format they cannot print in is
# refused before the first request, whether it comes from -o or from the configuration file.
CHANGING = [
    ["project", "delete", "library", "--force"],
    ["project", "create", "newproj", "--public"],
    ["user", "delete", "alice"],
    ["label", "delete", "1"],
    ["info"],
]


@pytest.mark.parametrize("args", CHANGING, ids=[" ".join(a[:2]) for a in CHANGING])
@pytest.mark.parametrize("from_file", [False, True], ids=["flag", "config file"])
def test_an_unknown_output_format_stops_a_command_before_any_request(skelda, srv, home, args, from_file):
    if from_file:
        with open(config_file(home), "a") as f:
            f.write("output-format: xml\n")
        r = skelda(*args)
    else:
        r = skelda(*args, "-o", "xml")
    assert r.code == 1 and r.out == "", r
    assert r.err.splitlines()[-1] == "Error: unable to output in the specified 'xml' format", r
    assert srv.requests() == []
    assert "library" in {p["name"] for p in srv.api("GET", "/projects?page_size=100").json}


def test_help_and_completion_ignore_the_output_format(skelda, home):
    assert skelda("help", "project", "-o", "xml").code == 0
    r = skelda("completion", "bash", "-o", "xml")
    assert r.code == 0 and "__complete" in r.out, r
