#!/usr/bin/python3
"""Our fake LTE modem for the real-daemon tests: an AT responder on a pseudo-terminal.

It answers as a u-blox TOBY-L2 in ECM bridge mode does, so that ModemManager's u-blox plug-in
takes it and reports a static bearer (address, gateway, DNS from +CGCONTRDP) on the modem's
network port; the network port itself is a veth pair the fixture makes. Commands it does not
know get "ERROR", as a real modem answers.

The test steers it through a unix control socket (--control), one command a line, each answered
"ok" or "error TEXT":
  refuse CODE          the next context activations fail with +CME ERROR: CODE (0: accept again)
  hold MS              a context activation is answered only after MS milliseconds (0: at once)
  drop                 the network drops the active context (+CGEV: NW DEACT)
  register STAT        registration state of CREG/CGREG/CEREG (1 home, 5 roaming, 3 denied, ...)
  pin CODE             the SIM asks for the PIN CODE ("" : no PIN asked)
  count                answers "ok ACTIVATIONS": the context activations asked for so far
The device path of the pseudo-terminal is printed on the first line of standard output.
"""
import argparse
import os
import re
import select
import socket
import sys
import termios
import time
import tty

parser = argparse.ArgumentParser()
parser.add_argument("--control", required=True)
parser.add_argument("--net", default="usb0", help="interface whose counters the modem reports")
parser.add_argument("--address", default="198.51.100.2")
parser.add_argument("--gateway", default="198.51.100.1")
parser.add_argument("--imsi", default="001010123456789")
parser.add_argument("--operator-name", default="E2E Net")
parser.add_argument("--pin", default="", help="the SIM asks for this PIN from the start")
parser.add_argument("--log", default="")
args = parser.parse_args()

master, slave = os.openpty()
tty.setraw(slave)
# The slave stays open here: the daemon closing and reopening it must not hang the line up.
attrs = termios.tcgetattr(master)
attrs[3] &= ~termios.ECHO
termios.tcsetattr(master, termios.TCSANOW, attrs)
os.set_blocking(master, False)

control = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
control.bind(args.control)
control.listen(4)
print(os.ttyname(slave), flush=True)

log = open(args.log, "a", buffering=1) if args.log else None

state = {
    "cfun": 1, "cops_format": 0, "reg": 1, "cgdcont": {1: ("IP", "internet")},
    "active": set(), "refuse": 0, "hold": 0, "pin": args.pin, "locked": bool(args.pin), "activations": 0,
    "creg_mode": {"CREG": 0, "CGREG": 0, "CEREG": 0},
    # PIN attempts left; none left blocks the SIM (its PUK is asked then).
    "pin_tries": 3,
}
# Answers that come later (a held activation): (time due, text, action).
pending = []


def note(text):
    if log:
        log.write("%.3f %s\n" % (time.monotonic(), text))


def send(text):
    note("<- " + text.strip().replace("\r\n", " | "))
    data = text.encode()
    while data:
        try:
            n = os.write(master, data)
            data = data[n:]
        except BlockingIOError:
            select.select([], [master], [], 1.0)
        except OSError:
            return


def ok(*lines):
    send("".join("\r\n%s\r\n" % line for line in lines) + "\r\nOK\r\n")


def error():
    send("\r\nERROR\r\n")


def cme(code):
    send("\r\n+CME ERROR: %d\r\n" % code)


def counters():
    base = "/sys/class/net/%s/statistics/" % args.net
    try:
        # The host's transmitted bytes are the modem's received ones and back.
        rx = int(open(base + "tx_bytes").read())
        tx = int(open(base + "rx_bytes").read())
    except OSError:
        rx = tx = 0
    return tx, rx


def registered():
    return state["cfun"] == 1 and not state["locked"] and state["reg"] in (1, 5)


def reg_line(name):
    stat = state["reg"] if state["cfun"] == 1 and not state["locked"] else 0
    mode = state["creg_mode"][name]
    if mode == 2:
        act = ',7' if name == "CEREG" else ''
        return '+%s: %d,%d,"0001","00000A1"%s' % (name, mode, stat, act)
    return "+%s: %d,%d" % (name, mode, stat)


def announce_registration():
    stat = state["reg"] if state["cfun"] == 1 and not state["locked"] else 0
    for name, mode in state["creg_mode"].items():
        if mode:
            send("\r\n+%s: %d\r\n" % (name, stat))


def activate(cid):
    state["activations"] += 1
    if state["refuse"]:
        return lambda: cme(state["refuse"])
    if not registered():
        return lambda: cme(30)  # no network service

    def done():
        state["active"].add(cid)
        ok()
    return done


SIM_COMMANDS = ("+CIMI", "+CCID", "+CRSM")
BASIC = re.compile(r"^(\s*(&[A-Z]\d*|[EVQXZIH]\d*|S\d+=\d+))*\s*$")


def handle(cmd):
    note("-> " + cmd)
    up = cmd.upper()
    if not up.startswith("AT"):
        return error()
    body = up[2:]
    raw = cmd[2:]
    if state["locked"] and body.startswith(SIM_COMMANDS):
        return cme(11)
    if body == "+GCAP":
        return ok("+GCAP: +CGSM,+DS,+ES")
    if body in ("+CGMI", "+GMI"):
        return ok("u-blox")
    if body in ("+CGMM", "+GMM"):
        return ok("TOBY-L200")
    if body in ("+CGMR", "+GMR"):
        return ok("15.90")
    if body in ("+CGSN", "+GSN"):
        return ok("356938035643809")
    if body == "+CIMI":
        return ok(args.imsi)
    if body == "+CCID":
        return ok("+CCID: 8900101000000000017")
    if body == "+CPIN?":
        if state["locked"] and not state["pin_tries"]:
            return ok("+CPIN: SIM PUK")
        return ok("+CPIN: SIM PIN" if state["locked"] else "+CPIN: READY")
    m = re.match(r'^\+CPIN="?([0-9]+)"?$', body)
    if m:
        if not state["locked"]:
            return ok()
        if not state["pin_tries"]:
            return cme(12)  # SIM PUK required
        if m.group(1) != state["pin"]:
            state["pin_tries"] -= 1
            return cme(16)  # incorrect password
        state["pin_tries"] = 3
        state["locked"] = False
        ok()
        return announce_registration()
    if body == "+UPINCNT":
        return ok("+UPINCNT: %d,3,10,10" % state["pin_tries"])
    if body == "+CFUN?":
        return ok("+CFUN: %d" % state["cfun"])
    m = re.match(r"^\+CFUN=(\d+)", body)
    if m:
        state["cfun"] = 1 if m.group(1) in ("1", "16") else int(m.group(1))
        ok()
        return announce_registration()
    if body == "+CMEE=?":
        return ok("+CMEE: (0-2)")
    if re.match(r"^\+CMEE=\d$", body):
        return ok()
    for name in ("CREG", "CGREG", "CEREG"):
        if body == "+%s?" % name:
            return ok(reg_line(name))
        if body == "+%s=?" % name:
            return ok("+%s: (0-2)" % name)
        m = re.match(r"^\+%s=(\d)$" % name, body)
        if m:
            state["creg_mode"][name] = int(m.group(1))
            return ok()
    if body == "+COPS?":
        if not registered():
            return ok("+COPS: 0")
        oper = args.operator_name if state["cops_format"] == 0 else "00101"
        return ok('+COPS: 0,%d,"%s",7' % (state["cops_format"], oper))
    m = re.match(r"^\+COPS=3,(\d)$", body)
    if m:
        state["cops_format"] = int(m.group(1))
        return ok()
    if body in ("+COPS=0", "+COPS=2", "+COPS"):
        return ok()
    if body == "+CSQ":
        return ok("+CSQ: 20,99" if state["cfun"] == 1 else "+CSQ: 99,99")
    if body == "+UUSBCONF?":
        return ok('+UUSBCONF: 2,"ECM",,"0x1143"')
    if body == "+UBMCONF?":
        return ok("+UBMCONF: 2")
    if body == "+CGATT?":
        return ok("+CGATT: %d" % (1 if registered() else 0))
    if body == "+CGEREP=?":
        # Packet domain events are reported: ModemManager then follows +CGEV.
        return ok("+CGEREP: (0-2),(0-1)")
    if re.match(r"^\+CGATT=\d$", body) or re.match(r"^\+CGEREP=\d(,\d)?$", body):
        return ok()
    if body == "+CGDCONT=?":
        return ok('+CGDCONT: (1-8),"IP",,,(0-2),(0-4)', '+CGDCONT: (1-8),"IPV6",,,(0-2),(0-4)',
                  '+CGDCONT: (1-8),"IPV4V6",,,(0-2),(0-4)')
    if body == "+CGDCONT?":
        return ok(*['+CGDCONT: %d,"%s","%s","",0,0' % (cid, pdp, apn)
                    for cid, (pdp, apn) in sorted(state["cgdcont"].items())])
    m = re.match(r'^\+CGDCONT=(\d+),"([A-Z0-9]+)","([^"]*)"', raw, re.IGNORECASE)
    if m:
        state["cgdcont"][int(m.group(1))] = (m.group(2).upper(), m.group(3))
        return ok()
    m = re.match(r"^\+CGDCONT=(\d+)$", body)
    if m:
        state["cgdcont"].pop(int(m.group(1)), None)
        return ok()
    if body == "+CGACT?":
        cids = sorted(state["cgdcont"]) or [1]
        return ok(*["+CGACT: %d,%d" % (cid, 1 if cid in state["active"] else 0) for cid in cids])
    m = re.match(r"^\+CGACT=1,(\d+)$", body)
    if m:
        answer = activate(int(m.group(1)))
        if state["hold"]:
            pending.append((time.monotonic() + state["hold"] / 1000.0, answer))
            return None
        return answer()
    m = re.match(r"^\+CGACT=0(?:,(\d+))?$", body)
    if m:
        if m.group(1):
            state["active"].discard(int(m.group(1)))
        else:
            state["active"].clear()
        return ok()
    m = re.match(r"^\+CGCONTRDP=(\d+)$", body)
    if m:
        cid = int(m.group(1))
        if cid not in state["active"]:
            return cme(148)
        apn = state["cgdcont"].get(cid, ("IP", ""))[1]
        return ok('+CGCONTRDP: %d,5,"%s","%s.255.255.255.0","%s","%s","0.0.0.0"'
                  % (cid, apn, args.address, args.gateway, args.gateway))
    m = re.match(r"^\+UIPADDR=(\d+)$", body)
    if m:
        # The modem's own end of the USB network link: the gateway in bridge mode.
        return ok('+UIPADDR: %s,"%s","%s","255.255.255.0","",""' % (m.group(1), args.net, args.gateway))
    m = re.match(r"^\+UAUTHREQ=(\d+),(\d+)", body)
    if m:
        return ok()
    if body == "+UGCNTRD":
        tx, rx = counters()
        lines = ["+UGCNTRD: %d,%d,%d,%d,%d" % (cid, tx, rx, tx, rx) for cid in sorted(state["active"])]
        return ok(*lines)
    if body == "+UGCNTRD=?":
        return ok()
    if re.match(r"^D\*99(\*\*\*\d+)?#$", body):
        # A serial data call: the line goes to PPP, which the peer then speaks.
        state["activations"] += 1
        if state["refuse"]:
            return cme(state["refuse"])
        state["data_mode"] = True
        return send("\r\nCONNECT 100000000\r\n")
    if BASIC.match(body):
        return ok()
    return error()


def command(line):
    words = line.split()
    if not words:
        return "error empty"
    what, rest = words[0], words[1:]
    if what == "refuse" and len(rest) == 1:
        state["refuse"] = int(rest[0])
    elif what == "hold" and len(rest) == 1:
        state["hold"] = int(rest[0])
    elif what == "drop":
        for cid in sorted(state["active"]):
            send('\r\n+CGEV: NW DEACT "IP","%s",%d\r\n' % (args.address, cid))
        state["active"].clear()
    elif what == "register" and len(rest) == 1:
        state["reg"] = int(rest[0])
        announce_registration()
    elif what == "pin":
        state["pin"] = rest[0] if rest else ""
        state["locked"] = bool(state["pin"])
    elif what == "count":
        return "ok %d" % state["activations"]
    else:
        return "error unknown command: " + line
    return "ok"


clients = {}
buffer = b""
# Until the daemon first speaks, the modem says it has booted, as a u-blox does after power-on:
# the plug-in waits for that before probing the port.
ready_until_spoken = True
while True:
    timeout = 1.0
    if ready_until_spoken:
        send("\r\n+AT: READY\r\n")
        timeout = 0.25
    if pending:
        timeout = max(0.0, min(due for due, _ in pending) - time.monotonic())
    r, _, _ = select.select([master, control] + list(clients), [], [], timeout)
    now = time.monotonic()
    for item in [p for p in pending if p[0] <= now]:
        pending.remove(item)
        item[1]()
    for sock in r:
        if sock is master:
            try:
                chunk = os.read(master, 4096)
            except (BlockingIOError, InterruptedError):
                continue
            except OSError:
                time.sleep(0.05)  # nobody has the line open
                continue
            ready_until_spoken = False
            if state.get("data_mode"):
                if b"+++" in chunk:
                    state["data_mode"] = False
                    send("\r\nOK\r\n")
                continue
            buffer += chunk
            while True:
                idx = min([i for i in (buffer.find(b"\r"), buffer.find(b"\n")) if i >= 0], default=-1)
                if idx < 0:
                    break
                line = buffer[:idx].decode(errors="replace").strip()
                buffer = buffer[idx + 1:]
                if line:
                    handle(line)
        elif sock is control:
            conn, _ = control.accept()
            clients[conn] = b""
        else:
            chunk = sock.recv(4096)
            if not chunk:
                del clients[sock]
                sock.close()
                continue
            data = clients[sock] + chunk
            while b"\n" in data:
                line, data = data.split(b"\n", 1)
                text = line.decode(errors="replace").strip()
                note("control: " + text)
                sock.sendall((command(text) + "\n").encode())
            clients[sock] = data
    sys.stdout.flush()
