#pragma once

#include <string>

#include "tests/support/Python.h"

namespace qn::test {

// An independent python3 model of the SHA-256 digest random generator:
//   seed material: seed = H(material || seed)      (an integer as 8 bytes LE)
//   state step:    state = H(LE64(stateCounter++) || state || seed),
//                  and when stateCounter % 10 == 0: seed = H(seed || LE64(seedCounter++))
//   next n:        one state step, then a fresh step per 32 bytes handed out.
// Commands on stdin, one per line: "bytes HEX" ("bytes -" for none), "int N",
// "next N"; each
// "next" prints the hex of its output ("-" for none).
inline std::string RunDigestRandomModel(const std::string& commands) {
    return RunPython(R"(
import hashlib, sys
H = lambda b: hashlib.sha256(b).digest()
le64 = lambda n: (n & 0xFFFFFFFFFFFFFFFF).to_bytes(8, "little")
seed, state, sc, rc = bytes(32), bytes(32), 1, 1
def step():
    global state, seed, sc, rc
    state = H(le64(sc) + state + seed)
    sc += 1
    if sc % 10 == 0:
        seed = H(seed + le64(rc))
        rc += 1
for line in sys.stdin.read().splitlines():
    op, arg = line.split()
    if op == "bytes":
        seed = H(bytes.fromhex(arg.strip("-")) + seed)
    elif op == "int":
        seed = H(le64(int(arg)) + seed)
    else:
        n, out, offset = int(arg), b"", 0
        step()
        for _ in range(n):
            if offset == 32:
                step()
                offset = 0
            out += state[offset:offset + 1]
            offset += 1
        print(out.hex().upper() or "-")
)",
                     commands);
}

} // namespace qn::test
