#!/usr/bin/python3
"""A folder served back read-only through FUSE, as a network share is, whose calls can be made
to wait as a share's do when its server stops answering.

    stalling_share.py SOURCE MOUNT_POINT COMMANDS ANSWERS [--longest-stall SECONDS]

COMMANDS and ANSWERS are FIFOs outside the mount. One command a line, each answered by a line:
    reads       from now on every read waits
    reads-of P  from now on only the reads of the file P (relative to the mount point) wait
    listings    every folder listing waits
    everything  every call that reaches the share waits, even a file's attributes, as on a
                hung NFS server
    release     the waiting calls go on, and new ones no longer wait
    held        answers how many calls are waiting right now
"ready" is said once the mount is up. A stall lets go by itself after the longest stall, so a
faulty test fails instead of hanging; the daemon unmounts and ends when its parent has gone.
"""

import argparse
import errno
import os
import select
import signal
import subprocess
import threading
import time

from fusepy import FUSE, FuseOSError, Operations

READ, LISTING, LOOKUP = 'read', 'listing', 'lookup'
# The kinds of call each stall holds.
STALLS = {
    'reads': {READ},
    'listings': {LISTING},
    'everything': {READ, LISTING, LOOKUP},
}
PARENT_CHECK_SECONDS = 1


class Stall:
    """Which calls wait now, and how many are waiting."""

    def __init__(self, longest_seconds):
        self._changed = threading.Condition()
        self._holds = set()
        self._only = None  # the one file whose calls wait, or None for every file
        self._ends_at = 0.0
        self._held = 0
        self._longest = longest_seconds

    def start(self, kinds, only=None):
        with self._changed:
            self._holds = kinds
            self._only = only
            self._ends_at = time.monotonic() + self._longest
            self._changed.notify_all()

    def release(self):
        self.start(set())

    def held(self):
        with self._changed:
            return self._held

    def wait_out(self, kind, path=None):
        with self._changed:
            if kind not in self._holds or self._only not in (None, path):
                return
            self._held += 1
            try:
                while kind in self._holds:
                    left = self._ends_at - time.monotonic()
                    if left <= 0:
                        self._holds = set()
                        break
                    self._changed.wait(left)
            finally:
                self._held -= 1


class Mirror(Operations):
    """The source folder as it is, read-only; every call first waits out the stall."""

    use_ns = True

    def __init__(self, source, stall, ready):
        self._source = source
        self._stall = stall
        self._ready = ready

    def _real(self, path, kind):
        self._stall.wait_out(kind)
        return os.path.join(self._source, path.lstrip('/'))

    def init(self, path):
        self._ready()

    def getattr(self, path, fh=None):
        st = os.lstat(self._real(path, LOOKUP))
        names = ('st_mode', 'st_nlink', 'st_size', 'st_uid', 'st_gid', 'st_ino')
        attributes = {name: getattr(st, name) for name in names}
        for time_name in ('st_atime', 'st_mtime', 'st_ctime'):
            attributes[time_name] = getattr(st, time_name + '_ns')
        return attributes

    def access(self, path, amode):
        if not os.access(self._real(path, LOOKUP), amode):
            raise FuseOSError(errno.EACCES)

    def readlink(self, path):
        return os.readlink(self._real(path, LOOKUP))

    def statfs(self, path):
        st = os.statvfs(self._real(path, LOOKUP))
        names = ('f_bsize', 'f_frsize', 'f_blocks', 'f_bfree', 'f_bavail', 'f_files',
                 'f_ffree', 'f_favail', 'f_flag', 'f_namemax')
        return {name: getattr(st, name) for name in names}

    def opendir(self, path):
        if not os.path.isdir(self._real(path, LOOKUP)):
            raise FuseOSError(errno.ENOTDIR)
        return 0

    def readdir(self, path, fh):
        return ['.', '..'] + os.listdir(self._real(path, LISTING))

    # What the kernel keeps of a file stays for its next open, as a share's client cache does.
    def open(self, path, fi):
        if fi.flags & (os.O_WRONLY | os.O_RDWR):
            raise FuseOSError(errno.EROFS)
        fi.fh = os.open(self._real(path, LOOKUP), os.O_RDONLY)
        fi.keep_cache = 1
        return 0

    def read(self, path, size, offset, fi):
        self._stall.wait_out(READ, path.lstrip('/'))
        return os.pread(fi.fh, size, offset)

    def release(self, path, fi):
        os.close(fi.fh)


def serve_commands(commands, answers, stall, mount_point):
    """Answers the commands until the parent has gone, then lets the calls go and unmounts."""
    parent = os.getppid()
    pending = b''
    while os.getppid() == parent:
        readable, _, _ = select.select([commands], [], [], PARENT_CHECK_SECONDS)
        if not readable:
            continue
        pending += os.read(commands, 4096)
        while b'\n' in pending:
            line, pending = pending.split(b'\n', 1)
            os.write(answers, answer(line.decode().strip(), stall).encode() + b'\n')
    stall.release()
    subprocess.run(['fusermount3', '-uz', mount_point], check=False)
    os.kill(os.getpid(), signal.SIGTERM)  # the mount's loop ends as on any SIGTERM


def answer(command, stall):
    if command in STALLS:
        stall.start(STALLS[command])
    elif command.startswith('reads-of '):
        stall.start({READ}, only=command[len('reads-of '):])
    elif command == 'release':
        stall.release()
    elif command == 'held':
        return str(stall.held())
    else:
        return 'unknown ' + command
    return 'ok'


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument('source')
    arguments.add_argument('mount_point')
    arguments.add_argument('commands')
    arguments.add_argument('answers')
    arguments.add_argument('--longest-stall', type=float, default=30)
    options = arguments.parse_args()

    # Both ends open for reading and writing: neither open waits for the other side.
    commands = os.open(options.commands, os.O_RDWR)
    answers = os.open(options.answers, os.O_RDWR)
    stall = Stall(options.longest_stall)
    threading.Thread(target=serve_commands, daemon=True,
                     args=(commands, answers, stall, options.mount_point)).start()
    mirror = Mirror(os.path.realpath(options.source), stall,
                    lambda: os.write(answers, b'ready\n'))
    FUSE(mirror, options.mount_point, raw_fi=True, foreground=True, ro=True,
         fsname='stalling_share', attr_timeout=0, entry_timeout=0, negative_timeout=0)


if __name__ == '__main__':
    main()
