"""Stops one thread of a process and keeps it stopped, the other threads running: a main thread stuck for good.

    python3 freezeThread.py TID

Attaches to the thread alone with ptrace (seize, then interrupt: no signal, so the rest of the process is not
stopped), prints "frozen" once it has stopped, and keeps it so until the thread has ended (the tool's own end
would let it run again).
"""
import ctypes
import os
import sys

PTRACE_SEIZE = 0x4206
PTRACE_INTERRUPT = 0x4207
WALL = 0x40000000

libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p]
libc.ptrace.restype = ctypes.c_long


def ptrace(request, tid):
    if libc.ptrace(request, tid, None, None) != 0:
        raise SystemExit(f'ptrace {request:#x} on {tid}: {os.strerror(ctypes.get_errno())}')


def main():
    tid = int(sys.argv[1])
    ptrace(PTRACE_SEIZE, tid)
    ptrace(PTRACE_INTERRUPT, tid)
    announced = False
    while True:
        try:
            _, status = os.waitpid(tid, WALL)
        except ChildProcessError:
            return
        if os.WIFEXITED(status) or os.WIFSIGNALED(status):
            return
        # Any stop (the interrupt, or a signal meant for the thread) leaves it stopped: it is not continued.
        if not announced:
            print('frozen', flush=True)
            announced = True


main()
