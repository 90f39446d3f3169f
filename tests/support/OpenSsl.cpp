/*
 * Gets reference encodings from the openssl command-line tool by running Python scripts through
 * RunPython, each reading its input on standard input and printing its answers. The shared prelude
 * gives the scripts a reader of DER headers. Lines joins the inputs one per line, and PrintedLines
 * splits the printed output back into words.
 */
#include "tests/support/OpenSsl.h"

#include <sstream>

#include "tests/support/Python.h"

namespace qn::test {

namespace {

// Reads DER lengths in the scripts below.
const std::string PythonDerPrelude = R"(
import os, subprocess, sys, tempfile

def header(der, at):
    # (header size, contents length) of the TLV at 'at' (X.690, section 8.1.3)
    length = der[at + 1]
    if length & 0x80:
        count = length & 0x7F
        return 2 + count, int.from_bytes(der[at + 2:at + 2 + count], "big")
    return 2, length
)";

// Splits on any whitespace, not only on line breaks, so a printed "name value" line gives two
// words; OpenSslExplicitParameters relies on this.
std::vector<std::string> PrintedLines(const std::string& printed) {
    std::istringstream lines(printed);
    std::vector<std::string> result;
    for (std::string line; lines >> line;)
        result.push_back(line);
    return result;
}

std::string Lines(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts)
        joined += text + "\n";
    return joined;
}

} // namespace

// Each identifier becomes the field f<i> of one SEQUENCE. The script skips the outer SEQUENCE's
// header and then walks its elements, printing each element's whole TLV, header included.
std::vector<std::string> OpenSslOidEncodings(const std::vector<std::string>& identifiers) {
    // One openssl run encodes all of them as the elements of one SEQUENCE.
    return PrintedLines(RunPython(PythonDerPrelude + R"(
identifiers = sys.stdin.read().split()
config = "asn1=SEQUENCE:all\n[all]\n" + "".join(f"f{i}=OID:{oid}\n" for i, oid in enumerate(identifiers))
with tempfile.TemporaryDirectory() as folder:
    with open(os.path.join(folder, "oids.cnf"), "w") as out:
        out.write(config)
    subprocess.run(["openssl", "asn1parse", "-genconf", os.path.join(folder, "oids.cnf"), "-noout", "-out",
                    os.path.join(folder, "oids.der")], check=True, stdout=subprocess.DEVNULL)
    der = open(os.path.join(folder, "oids.der"), "rb").read()
at, _ = header(der, 0)
while at < len(der):
    size, length = header(der, at)
    print(der[at:at + size + length].hex().upper())
    at += size + length
)",
                                  Lines(identifiers)));
}

// The first header skipped enters the ECParameters SEQUENCE; the version's TLV is then stepped
// over, and the next TLV, the field identifier, is printed.
std::vector<std::string> OpenSslFieldIds(const std::vector<std::string>& curves) {
    // ECParameters ::= SEQUENCE { version, fieldID, ... } (X9.62): skip the
    // version, print the field identifier.
    return PrintedLines(RunPython(PythonDerPrelude + R"(
for curve in sys.stdin.read().split():
    der = subprocess.run(["openssl", "ecparam", "-name", curve, "-param_enc", "explicit", "-outform", "DER"],
                         check=True, capture_output=True).stdout
    at, _ = header(der, 0)
    size, length = header(der, at)
    at += size + length
    size, length = header(der, at)
    print(der[at:at + size + length].hex().upper())
)",
                                  Lines(curves)));
}

// Each printed name is a single word followed by its value, so the words are taken two at a time
// as name and value, and a last odd word is dropped.
std::map<std::string, std::string> OpenSslExplicitParameters(const std::string& curve) {
    // A field starts at an unindented "Name:" line, with its value on the line
    // ("A:    0", "Cofactor:  1 (0x1)") or on indented lines of colon-separated hex bytes.
    const std::string printed = RunPython(R"(
import re, subprocess, sys
curve = sys.stdin.read().strip()
text = subprocess.run(["openssl", "ecparam", "-name", curve, "-param_enc", "explicit", "-text", "-noout"],
                      check=True, capture_output=True, text=True).stdout
fields, key = {}, None
for line in text.splitlines():
    field = re.match(r"^([A-Za-z][A-Za-z ]*?)(?: \(uncompressed\))?:\s*(.*)$", line)
    if field:
        key = field.group(1)
        fields[key] = ("decimal", field.group(2).split(" ")[0]) if field.group(2).strip() else ("hex", "")
    elif key and line.startswith(" "):
        fields[key] = ("hex", fields[key][1] + line.strip().replace(":", ""))
for name in ["Prime", "A", "B", "Order", "Cofactor"]:
    kind, value = fields[name]
    print(name, "%x" % int(value, 10 if kind == "decimal" else 16))
for name in ["Generator", "Seed"]:
    if name in fields:
        print(name, fields[name][1].upper())
)",
                                          curve);
    std::map<std::string, std::string> fields;
    const std::vector<std::string> words = PrintedLines(printed);
    for (std::size_t i = 0; i + 1 < words.size(); i += 2)
        fields[words[i]] = words[i + 1];
    return fields;
}

// print with end="" writes the hex with no newline after it.
std::string OpenSslExplicitParametersDer(const std::string& curve) {
    return RunPython(R"(
import subprocess, sys
der = subprocess.run(["openssl", "ecparam", "-name", sys.stdin.read().strip(), "-param_enc", "explicit",
                      "-outform", "DER"], check=True, capture_output=True).stdout
print(der.hex().upper(), end="")
)",
                     curve);
}

} // namespace qn::test
