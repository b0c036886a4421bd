"""The encryption key of stored passwords from the user's side: a login saved under a key this
run cannot reach (the desktop keyring seen over SSH, another SKELDA_ENCRYPTION_KEY) fails naming
the key source tried and what to do, and no new key is made behind the user's back."""
import base64
import os

from conftest import srv  # noqa: F401  (fixture: logged in, key in SKELDA_ENCRYPTION_KEY)

REMEDIES = ("desktop keyring", "SKELDA_ENCRYPTION_KEY", "base64 of 32 bytes", "log in again")


def key_dir(home):
    return home / ".skelda" / "keyring"


def key_file(home):
    return key_dir(home) / "skelda-cli_skelda-cli-encryption-key"


def test_a_password_saved_under_an_unreachable_key(skelda, srv, env, home):
    saved_key = env.pop("SKELDA_ENCRYPTION_KEY")  # as a desktop-keyring login seen over SSH
    r = skelda("project", "list")
    assert r.code == 1 and r.out == "", r
    last = r.err.splitlines()[-1]
    assert last.startswith("Error: failed to get projects list: "), r
    assert f"failed to get encryption key: no encryption key found in the file keyring ({key_dir(home)})" in last, r
    assert all(words in last for words in REMEDIES), last
    assert not key_file(home).exists()  # no key made quietly: it could not decrypt the password anyway
    assert srv.requests() == []

    # A key that is there but is not the one the password was saved with.
    key_dir(home).mkdir(parents=True, mode=0o700)
    key_file(home).write_text(base64.b64encode(os.urandom(32)).decode())
    key_file(home).chmod(0o600)
    r = skelda("project", "list")
    assert r.code == 1, r
    last = r.err.splitlines()[-1]
    assert ("failed to decrypt password: failed to decrypt ciphertext: message authentication failed (tried the "
            f"encryption key from the file keyring ({key_dir(home)}))") in last, r
    assert all(words in last for words in REMEDIES), last

    # The right key given again: the saved login works.
    r = skelda("project", "list", extra_env={"SKELDA_ENCRYPTION_KEY": saved_key})
    assert r.code == 0, r


def test_a_login_that_has_to_make_a_key_warns_about_the_passwords_saved_before(skelda, srv, env, home):
    env.pop("SKELDA_ENCRYPTION_KEY")
    r = skelda("login", srv.url, "-u", "admin", "--password-stdin", input=srv.admin[1] + "\n")
    assert r.code == 0, r
    assert key_file(home).exists()
    warning = [line for line in r.err.splitlines() if "no encryption key was found" in line]
    assert len(warning) == 1 and f"the file keyring ({key_dir(home)})" in warning[0], r.err
    assert "admin@local" in warning[0] and "log in again" in warning[0], warning
    assert srv.admin[1] not in r.err
    assert skelda("project", "list").code == 0  # the new login, under the new key
    # A second login finds the key: nothing to warn about.
    r = skelda("login", srv.url, "-u", "admin", "--password-stdin", input=srv.admin[1] + "\n")
    assert r.code == 0 and "no encryption key was found" not in r.err, r
