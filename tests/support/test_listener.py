"""What the loopback listeners of the tests share: whether the test that started one still
runs, and files a reader never sees half-written."""
import os


def owner_alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def write_atomically(path, data):
    with open(path + ".part", "wb") as out:
        out.write(data)
    os.rename(path + ".part", path)
