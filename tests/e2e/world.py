#!/usr/bin/python3
"""The real NetworkManager and ModemManager with our fake modem, in namespaces of their own.

Run as root by a test: `world.py --dir DIR [--nm] [--pin CODE] [--ppp-only]`. It makes two network namespaces named
after its PID (the modem's side, holding the network port usb0, and the network's far end
holding far0 with the gateway's address), then runs in the modem's side, inside a mount
namespace of its own, a private system bus, a polkit stand-in, our fake modem on a
pseudo-terminal, ModemManager and (with --nm) NetworkManager. Everything lives below DIR.

Standard output, one line each: "bus ADDRESS", then "ready" once ModemManager has made a
modem of ours (and NetworkManager lists it), or "skip: REASON" (exit 77) where this machine
cannot make namespaces, or "error: REASON" (exit 1). With --probe it only tries to make
them, prints "ok" or the skip line, and removes them again. Then it answers commands on standard
input, one a line, with "ok [TEXT]" or "error TEXT":
  modem ...            passed to the fake modem (see fake_modem.py)
  traffic on|off|silent  the far end passes traffic, or no longer answers (silent: sends nothing at all)
  ping [COUNT [SIZE]]  pings from the modem's side to the far end (all must be answered)
  send SECONDS         the modem's side keeps sending to the far end for SECONDS, answered or not
  addr                 the IPv4 addresses of usb0
  configure            gives usb0 the modem's address by hand, as a user does where nothing else does
  netns                the name of the modem's network namespace, where the frame runs as a user's would
  registration         ModemManager's registration state of the modem (home, roaming, denied, ...)
  nm stop|start|restart
  nm down              another client takes the modem's active connection down (nmcli)
  check on|off         (with --connectivity) the far end's HTTP responder that NetworkManager's
                       connectivity check asks runs, or is stopped
Standard input closing, "quit", SIGTERM or SIGINT: every process started here is stopped and
both namespaces are removed.
"""
import argparse
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PY = "/usr/bin/python3"
FAR_ADDRESS = "198.51.100.1"
# NetworkManager's connectivity check, when asked for: the far end's responder, checked often.
CHECK_PORT = 8080
CHECK_CONFIG = ("enabled=true\nuri=http://%s:%d/check\nresponse=NetworkManager is online\ninterval=2\n"
                % (FAR_ADDRESS, CHECK_PORT))
DEV_ADDRESS = "198.51.100.2"
UID = "dialup-e2e-modem"


def run(*cmd, check=True):
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if check and done.returncode != 0:
        raise RuntimeError("%s: %s" % (" ".join(cmd), done.stdout.strip()))
    return done


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


# ---------------------------------------------------------------- inside the namespaces

class Inner:
    """Runs in the modem's network namespace and a mount namespace of its own."""

    def __init__(self, opts):
        self.dir = opts.dir
        self.with_nm = opts.nm
        self.connectivity = opts.connectivity
        self.pin = opts.pin
        self.ports = (("ttyUSB0", "tty"),) if opts.ppp_only else (("ttyUSB0", "tty"), ("usb0", "net"))
        self.procs = {}
        self.env = dict(os.environ)

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def mounts(self, pty):
        run("mount", "--make-rprivate", "/")
        # ip netns exec gave us the sysfs of this network namespace; add a USB tree for the
        # modem's serial port.
        run("mount", "-t", "tmpfs", "tmpfs", "/sys/class/tty")
        t = "/sys/class/tty"
        for sub in ("tty", "usb", "usb-serial", "option", "option1"):
            os.makedirs(os.path.join(t, "bus", sub))
        usb = os.path.join(t, "devices", "usb1", "1-1")
        iface = os.path.join(usb, "1-1:1.2")
        port = os.path.join(iface, "ttyUSB0")
        node = os.path.join(port, "tty", "ttyUSB0")
        os.makedirs(node)
        files = {
            usb: {"idVendor": "1546", "idProduct": "1143", "manufacturer": "u-blox", "product": "TOBY-L200",
                  "busnum": "1", "devnum": "2", "bNumInterfaces": " 4", "uevent": "DEVTYPE=usb_device\n"},
            iface: {"bInterfaceClass": "ff", "bInterfaceSubClass": "00", "bInterfaceProtocol": "00",
                    "bInterfaceNumber": "02", "uevent": "DEVTYPE=usb_interface\nDRIVER=option\n"},
            port: {"port_number": "0", "uevent": "DRIVER=option1\n"},
            node: {"dev": "188:0", "uevent": "MAJOR=188\nMINOR=0\nDEVNAME=ttyUSB0\n"},
        }
        for where, entries in files.items():
            for name, value in entries.items():
                with open(os.path.join(where, name), "w") as f:
                    f.write(value + ("" if value.endswith("\n") else "\n"))
        links = {
            os.path.join(usb, "subsystem"): os.path.join(t, "bus", "usb"),
            os.path.join(iface, "subsystem"): os.path.join(t, "bus", "usb"),
            os.path.join(iface, "driver"): os.path.join(t, "bus", "option"),
            os.path.join(port, "subsystem"): os.path.join(t, "bus", "usb-serial"),
            os.path.join(port, "driver"): os.path.join(t, "bus", "option1"),
            os.path.join(node, "subsystem"): os.path.join(t, "bus", "tty"),
            os.path.join(node, "device"): port,
            os.path.join(t, "ttyUSB0"): node,
        }
        for link, target in links.items():
            os.symlink(target, link)
        # A /dev of our own: the host's devpts (the modem's pty lives there), the pty as ttyUSB0.
        stage = self.path("dev")
        os.makedirs(stage, exist_ok=True)
        run("mount", "-t", "tmpfs", "-o", "mode=755", "tmpfs", stage)
        for name, major, minor in (("null", 1, 3), ("zero", 1, 5), ("full", 1, 7), ("random", 1, 8),
                                   ("urandom", 1, 9), ("tty", 5, 0)):
            os.mknod(os.path.join(stage, name), 0o20666, os.makedev(major, minor))
            os.chmod(os.path.join(stage, name), 0o666)
        os.makedirs(os.path.join(stage, "pts"))
        run("mount", "--bind", "/dev/pts", os.path.join(stage, "pts"))
        os.symlink("pts/ptmx", os.path.join(stage, "ptmx"))
        open(os.path.join(stage, "ttyUSB0"), "w").close()
        run("mount", "--bind", pty, os.path.join(stage, "ttyUSB0"))
        run("mount", "--move", stage, "/dev")
        # No host bus socket, no host daemon state.
        run("mount", "-t", "tmpfs", "tmpfs", "/run")
        for state_dir in ("/var/lib/NetworkManager", "/var/lib/ModemManager"):
            if os.path.isdir(state_dir):
                run("mount", "-t", "tmpfs", "tmpfs", state_dir)

    def start(self, name, cmd, env=None):
        log = open(self.path(name + ".log"), "ab")
        proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                env=env or self.env, start_new_session=True)
        self.procs[name] = proc
        with open(self.path(name + ".pid"), "w") as f:
            f.write("%d\n" % proc.pid)
        return proc

    def stop(self, name, limit=5.0):
        proc = self.procs.pop(name, None)
        if proc is None or proc.poll() is not None:
            return
        proc.terminate()
        try:
            proc.wait(limit)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()

    def wait_for(self, what, test, limit):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if test():
                return
            for name, proc in self.procs.items():
                if proc.poll() is not None:
                    raise RuntimeError("%s ended (exit %s) while waiting for %s; see %s.log"
                                       % (name, proc.returncode, what, name))
            time.sleep(0.05)
        raise RuntimeError("no %s within %d s" % (what, limit))

    def on_bus(self, name):
        done = run("dbus-send", "--system", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                   "org.freedesktop.DBus.NameHasOwner", "string:" + name, check=False)
        return "boolean true" in done.stdout

    def start_nm(self):
        conf = self.path("nm", "NetworkManager.conf")
        self.start("nm", ["NetworkManager", "--no-daemon", "--debug", "--config", conf, "--config-dir", self.path("nm", "conf.d"),
                          "--system-config-dir", self.path("nm", "conf.d"),
                          "--intern-config", self.path("nm", "intern.conf"),
                          "--state-file", self.path("nm", "NetworkManager.state"),
                          "--pid-file", self.path("nm", "NetworkManager.pid")])
        self.wait_for("NetworkManager on the bus", lambda: self.on_bus("org.freedesktop.NetworkManager"), 30)

        def device_listed():
            done = run("nmcli", "-t", "-f", "DEVICE,TYPE", "device", check=False)
            return "ttyUSB0:gsm" in done.stdout
        self.wait_for("modem device in NetworkManager", device_listed, 60)

    def nm_down(self):
        done = run("nmcli", "-t", "-f", "UUID,DEVICE", "connection", "show", "--active", check=False)
        uuids = [line.split(":")[0] for line in done.stdout.splitlines() if line.endswith(":ttyUSB0")]
        if not uuids:
            return "error no active connection on the modem: " + done.stdout.strip().replace("\n", " | ")
        done = run("nmcli", "connection", "down", "uuid", uuids[0], check=False)
        return "ok" if done.returncode == 0 else "error " + done.stdout.strip().replace("\n", " | ")

    def write_nm_config(self):
        nm_dir = self.path("nm")
        os.makedirs(os.path.join(nm_dir, "conf.d"), exist_ok=True)
        os.makedirs(os.path.join(nm_dir, "connections"), exist_ok=True)
        with open(os.path.join(nm_dir, "NetworkManager.conf"), "w") as f:
            f.write("[main]\nplugins=keyfile\nno-auto-default=*\ndns=none\nrc-manager=unmanaged\n"
                    "hostname-mode=none\nauth-polkit=false\n\n[keyfile]\npath=%s\n\n"
                    "[connectivity]\n%s\n[logging]\nlevel=DEBUG\n"
                    % (os.path.join(nm_dir, "connections"), CHECK_CONFIG if self.connectivity else "enabled=false\n"))

    def main(self):
        modem = subprocess.Popen([PY, os.path.join(HERE, "fake_modem.py"), "--control", self.path("modem.sock"),
                                  "--address", DEV_ADDRESS, "--gateway", FAR_ADDRESS, "--log", self.path("at.log"),
                                  "--pin", self.pin],
                                 stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True,
                                 start_new_session=True)
        self.procs["modem"] = modem
        with open(self.path("modem.pid"), "w") as f:
            f.write("%d\n" % modem.pid)
        pty = modem.stdout.readline().strip()
        if not pty.startswith("/dev/pts/"):
            raise RuntimeError("the fake modem gave no pseudo-terminal")
        self.mounts(pty)

        bus_conf = self.path("bus.conf")
        with open(bus_conf, "w") as f:
            f.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"\n'
                    ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n<busconfig>\n'
                    '  <type>system</type>\n  <listen>unix:path=%s</listen>\n  <auth>EXTERNAL</auth>\n'
                    '  <policy context="default">\n    <allow send_destination="*" eavesdrop="true"/>\n'
                    '    <allow eavesdrop="true"/>\n    <allow own="*"/>\n    <allow user="*"/>\n'
                    '  </policy>\n</busconfig>\n' % self.path("bus"))
        address = "unix:path=" + self.path("bus")
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = address
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        os.environ["DBUS_SYSTEM_BUS_ADDRESS"] = address
        self.start("bus", ["dbus-daemon", "--config-file", bus_conf, "--nofork", "--nopidfile"])
        self.wait_for("system bus", lambda: os.path.exists(self.path("bus")) and self.on_bus("org.freedesktop.DBus"),
                      10)
        say("bus " + address)

        self.start("polkit", [PY, "-m", "dbusmock", "--system", "--template", "polkitd"])
        self.wait_for("polkit stand-in", lambda: self.on_bus("org.freedesktop.PolicyKit1"), 20)
        run("dbus-send", "--system", "--print-reply", "--dest=org.freedesktop.PolicyKit1",
            "/org/freedesktop/PolicyKit1/Authority", "org.freedesktop.DBus.Mock.AllowUnknown", "boolean:true")

        mm_env = dict(self.env, MM_FILTER_RULE_VIRTUAL="0")
        self.start("mm", ["ModemManager", "--test-no-udev", "--test-no-suspend-resume", "--log-level=DEBUG"], mm_env)
        self.wait_for("ModemManager on the bus", lambda: self.on_bus("org.freedesktop.ModemManager1"), 30)
        for name, subsystem in self.ports:
            run("mmcli", "--report-kernel-event=action=add,name=%s,subsystem=%s,uid=%s" % (name, subsystem, UID))

        def modem_listed():
            return "/org/freedesktop/ModemManager1/Modem/" in run("mmcli", "-L", check=False).stdout
        self.wait_for("modem in ModemManager", modem_listed, 60)
        if self.with_nm:
            self.write_nm_config()
            self.start_nm()
        say("ready")

        for line in sys.stdin:
            words = line.split()
            if not words:
                continue
            if words == ["quit"]:
                break
            try:
                if words == ["nm", "down"]:
                    say(self.nm_down())
                elif words[0] == "nm" and len(words) == 2:
                    if words[1] in ("stop", "restart"):
                        self.stop("nm", 20)
                    if words[1] in ("start", "restart"):
                        self.write_nm_config()
                        self.start_nm()
                    say("ok")
                else:
                    say("error unknown command")
            except Exception as e:  # reported to the test, which fails on it
                say("error " + str(e).replace("\n", " "))

    def shutdown(self):
        for name in ("nm", "mm", "polkit", "bus", "modem"):
            self.stop(name)


def inner_main(opts):
    inner = Inner(opts)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        inner.main()
    except Exception as e:
        say("error: " + str(e).replace("\n", " "))
        inner.shutdown()
        sys.exit(1)
    finally:
        inner.shutdown()


# ---------------------------------------------------------------- on the host side

class Outer:
    def __init__(self, opts):
        self.opts = opts
        self.tag = "dialup-e2e-%d" % os.getpid()
        self.dev = self.tag + "-dev"
        self.far = self.tag + "-far"
        self.made = []
        self.inner = None
        self.responder = None

    def namespaces(self):
        for tool in ("ip", "unshare", "mount", "ModemManager", "mmcli", "dbus-daemon", "dbus-send"):
            if not shutil.which(tool, path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin"):
                return "%s is not installed" % tool
        if self.opts.nm and not shutil.which("NetworkManager", path="/usr/sbin:/usr/bin"):
            return "NetworkManager is not installed"
        # The facility itself decides: a namespace that cannot be made is a skip, nothing else.
        done = run("ip", "netns", "add", self.dev, check=False)
        if done.returncode != 0:
            return "cannot make a network namespace: " + done.stdout.strip()
        self.made.append(self.dev)
        probe = run("unshare", "--mount", "--propagation", "private", "true", check=False)
        if probe.returncode != 0:
            return "cannot make a mount namespace: " + probe.stdout.strip()
        return ""

    def setup(self):
        run("ip", "netns", "add", self.far)
        self.made.append(self.far)
        run("ip", "-n", self.dev, "link", "add", "usb0", "type", "veth", "peer", "name", "far0", "netns", self.far)
        run("ip", "-n", self.dev, "link", "set", "lo", "up")
        run("ip", "-n", self.far, "link", "set", "lo", "up")
        run("ip", "-n", self.far, "addr", "add", FAR_ADDRESS + "/24", "dev", "far0")
        run("ip", "-n", self.far, "link", "set", "far0", "up")
        if self.opts.connectivity:
            self.check(True)

    def check(self, on):
        if not on:
            if self.responder is not None:
                self.responder.terminate()
                self.responder.wait(10)
                self.responder = None
            return "ok"
        if self.responder is None:
            site = os.path.join(self.opts.dir, "site")
            os.makedirs(site, exist_ok=True)
            with open(os.path.join(site, "check"), "w") as f:
                f.write("NetworkManager is online\n")
            self.responder = subprocess.Popen(
                ["ip", "netns", "exec", self.far, PY, "-m", "http.server", str(CHECK_PORT), "--bind", FAR_ADDRESS,
                 "--directory", site], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Listening before anyone asks.
            for _ in range(600):
                done = run("ip", "netns", "exec", self.far, "ss", "-ltn", check=False)
                if ":%d" % CHECK_PORT in done.stdout:
                    break
                time.sleep(0.05)
        return "ok"

    def modem(self, words):
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        sock.settimeout(5)
        sock.connect(os.path.join(self.opts.dir, "modem.sock"))
        sock.sendall((" ".join(words) + "\n").encode())
        answer = b""
        while not answer.endswith(b"\n"):
            chunk = sock.recv(1024)
            if not chunk:
                break
            answer += chunk
        sock.close()
        return answer.decode().strip() or "error no answer from the modem"

    def command(self, words):
        what = words[0]
        if what == "modem":
            return self.modem(words[1:])
        if what == "traffic" and words[1:] in (["on"], ["off"], ["silent"]):
            verb = "add" if words[1] == "on" else "del"
            # Silent: not even the far end's own IPv6 chatter reaches the modem's side.
            run("ip", "netns", "exec", self.far, "sysctl", "-q", "-w",
                "net.ipv6.conf.far0.disable_ipv6=%d" % (words[1] == "silent"), check=False)
            done = run("ip", "-n", self.far, "addr", verb, FAR_ADDRESS + "/24", "dev", "far0", check=False)
            return "ok" if done.returncode == 0 else "error " + done.stdout.strip()
        if what == "check" and words[1:] in (["on"], ["off"]):
            return self.check(words[1] == "on")
        if what == "ping":
            # ping [COUNT [SIZE]]: COUNT echoes of SIZE bytes, quickly one after the other.
            count = words[1] if len(words) > 1 else "1"
            size = words[2] if len(words) > 2 else "56"
            done = run("ip", "netns", "exec", self.dev, "ping", "-n", "-q", "-c", count, "-s", size, "-i", "0.01",
                       "-W", "3", FAR_ADDRESS, check=False)
            return "ok" if done.returncode == 0 else "error " + done.stdout.strip().replace("\n", " | ")
        if what == "send" and len(words) == 2 and words[1].isdigit():
            # A deadline, not a count: echoes that get no answer must not make it last longer.
            run("ip", "netns", "exec", self.dev, "ping", "-n", "-q", "-i", "0.05", "-w", words[1], FAR_ADDRESS,
                check=False)
            return "ok"
        if what == "configure":
            run("ip", "-n", self.dev, "addr", "add", DEV_ADDRESS + "/24", "dev", "usb0")
            run("ip", "-n", self.dev, "link", "set", "usb0", "up")
            return "ok"
        if what == "netns":
            return "ok " + self.dev
        if what == "addr":
            done = run("ip", "-n", self.dev, "-4", "-j", "addr", "show", "dev", "usb0", check=False)
            try:
                info = json.loads(done.stdout or "[]")
                addrs = ["%s/%s" % (a["local"], a["prefixlen"]) for i in info for a in i.get("addr_info", [])]
            except ValueError:
                return "error " + done.stdout.strip()
            return ("ok " + " ".join(addrs)).strip()
        if what == "registration":
            # What ModemManager itself says of the modem's registration (home, roaming, ...).
            env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS="unix:path=" + os.path.join(self.opts.dir, "bus"))
            done = subprocess.run(["mmcli", "-m", "any", "-K"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  text=True, env=env)
            for line in done.stdout.splitlines():
                if line.strip().startswith("modem.3gpp.registration-state"):
                    return "ok " + line.split(":", 1)[1].strip()
            return "error " + done.stdout.strip().replace("\n", " | ")
        if what == "nm":
            self.inner.stdin.write(" ".join(words) + "\n")
            self.inner.stdin.flush()
            return self.inner.stdout.readline().strip() or "error the namespaces ended"
        return "error unknown command: " + " ".join(words)

    def main(self):
        reason = self.namespaces()
        if reason:
            say("skip: " + reason)
            return 77
        if self.opts.probe:
            say("ok")
            return 0
        self.setup()
        args = ["ip", "netns", "exec", self.dev, "unshare", "--mount", "--propagation", "private",
                PY, os.path.abspath(__file__), "--inner", "--dir", self.opts.dir, "--pin", self.opts.pin]
        args += (["--connectivity"] if self.opts.connectivity else [])
        args += (["--nm"] if self.opts.nm else []) + (["--ppp-only"] if self.opts.ppp_only else [])
        self.inner = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                      start_new_session=True)
        with open(os.path.join(self.opts.dir, "world.pid"), "w") as f:
            f.write("%d\n" % self.inner.pid)
        while True:
            line = self.inner.stdout.readline()
            if not line:
                say("error: the namespaces ended before they were ready; see the logs in " + self.opts.dir)
                return 1
            say(line.strip())
            if line.startswith("error"):
                return 1
            if line.strip() == "ready":
                break
        for line in sys.stdin:
            words = line.split()
            if not words:
                continue
            if words == ["quit"]:
                break
            try:
                say(self.command(words))
            except Exception as e:
                say("error " + str(e).replace("\n", " "))
        return 0

    def cleanup(self):
        self.check(False)
        if self.inner is not None and self.inner.poll() is None:
            try:
                self.inner.stdin.write("quit\n")
                self.inner.stdin.close()
                self.inner.wait(30)
            except (OSError, subprocess.TimeoutExpired):
                os.killpg(self.inner.pid, signal.SIGKILL)
                self.inner.wait()
        for ns in reversed(self.made):
            run("ip", "netns", "del", ns, check=False)


def outer_main(opts):
    outer = Outer(opts)

    def ended(*_):
        raise SystemExit(0)
    signal.signal(signal.SIGTERM, ended)
    signal.signal(signal.SIGINT, ended)
    code = 1
    try:
        code = outer.main()
    except Exception as e:
        say("error: " + str(e).replace("\n", " "))
    finally:
        outer.cleanup()
    return code


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--nm", action="store_true")
    parser.add_argument("--inner", action="store_true")
    parser.add_argument("--probe", action="store_true", help="only whether namespaces can be made here")
    parser.add_argument("--pin", default="", help="the SIM asks for this PIN from the start")
    parser.add_argument("--connectivity", action="store_true",
                        help="NetworkManager checks connectivity against a responder at the far end")
    parser.add_argument("--ppp-only", action="store_true", help="a modem without a network port")
    opts = parser.parse_args()
    opts.dir = os.path.abspath(opts.dir)
    if opts.inner:
        inner_main(opts)
    else:
        sys.exit(outer_main(opts))
