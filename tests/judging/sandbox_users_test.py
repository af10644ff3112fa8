#!/usr/bin/env python3
"""The users of the sandboxes under root (tools/geombatch/sandbox_users.py):
each process claims one of its own, two processes at once never the same
(two tools, or two workers, at the same time), a process keeps its user,
and an ended process frees it for the next. Run as any user: the claims
are made in a lock folder of the test's own.

    python3 tests/judging/sandbox_users_test.py
"""

import importlib
import os
import shutil
import sys
import tempfile
import unittest
from unittest import mock

sys.dont_write_bytecode = True  # no cache beside the sources
importlib.import_module("judging_paths")  # the tools' modules on the path
from geombatch import sandbox_users  # noqa: E402


def claim_in_child(folder, hold):
    """The user that a forked child claims, read back through a pipe; the
    child holds it until the write end of `hold`, a pipe, closes."""
    read, write = os.pipe()
    pid = os.fork()
    if pid == 0:
        try:
            os.close(read)
            os.close(hold[1])
            with mock.patch.object(sandbox_users, "PARENT_FOLDERS", (folder,)):
                os.write(write, b"%d" % sandbox_users.claimed_user())
            os.close(write)
            os.read(hold[0], 1)
        finally:
            os._exit(0)
    os.close(write)
    user = int(os.read(read, 32))
    os.close(read)
    return pid, user


class SandboxUsers(unittest.TestCase):
    def setUp(self):
        self.parent = tempfile.mkdtemp(prefix="geombatch-users-")
        self.addCleanup(shutil.rmtree, self.parent)

    def test_claims(self):
        hold = os.pipe()
        first, first_user = claim_in_child(self.parent, hold)
        second, second_user = claim_in_child(self.parent, hold)
        self.assertEqual(first_user, sandbox_users.FIRST_USER)
        self.assertEqual(second_user, sandbox_users.FIRST_USER + 1, "two at once, one user")
        os.close(hold[1])  # both children end
        os.waitpid(first, 0)
        os.waitpid(second, 0)
        os.close(hold[0])
        hold = os.pipe()
        third, third_user = claim_in_child(self.parent, hold)
        self.assertEqual(third_user, sandbox_users.FIRST_USER, "an ended process's user not freed")
        os.close(hold[1])
        os.waitpid(third, 0)
        os.close(hold[0])

    def test_a_process_keeps_its_user(self):
        with mock.patch.object(sandbox_users, "PARENT_FOLDERS", (self.parent,)):
            user = sandbox_users.claimed_user()
            self.assertEqual(sandbox_users.claimed_user(), user)

    def test_refuses_a_folder_others_may_write(self):
        os.mkdir(os.path.join(self.parent, sandbox_users.FOLDER_NAME), 0o700)
        os.chmod(os.path.join(self.parent, sandbox_users.FOLDER_NAME), 0o777)
        with mock.patch.object(sandbox_users, "PARENT_FOLDERS", (self.parent,)):
            with mock.patch.object(sandbox_users.Claim, "pid", None):
                with self.assertRaisesRegex(
                    sandbox_users.NoSandboxUser, "not a folder of this user"
                ):
                    sandbox_users.claimed_user()


if __name__ == "__main__":
    unittest.main()
