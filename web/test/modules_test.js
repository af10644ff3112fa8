"use strict";
// The page's modules that work without a page, under Node.js: the drawing
// through its one entry (as another page or a report embeds it), and the
// zip archives against Python's zipfile.
//
//   node web/test/modules_test.js BUILD_DIR
//
// BUILD_DIR is a WebAssembly build: its list of programs, page/programs.js,
// comes first, as in the page, then each program's file (web/programs/).
const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const vm = require("vm");

const buildDir = process.argv[2];
if (!buildDir) {
    console.error("usage: node modules_test.js BUILD_DIR");
    process.exit(2);
}
vm.runInThisContext(fs.readFileSync(path.join(buildDir, "page", "programs.js"), "utf8") +
                    "\nglobalThis.programList = programList;");
for (const p of programList)
    require(`../programs/${p.name}.js`);
const drawing = require("../drawing.js");
const zip = require("../zip.js");

const failures = [];
function check(label, actual, expected) {
    if (JSON.stringify(actual) !== JSON.stringify(expected))
        failures.push(`${label}: ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "geombatch-modules-"));

function python(script, ...args) {
    return childProcess.execFileSync("python3", ["-c", script, ...args], { encoding: "utf8" });
}

// Each drawing is one well-formed SVG document.
function wellFormed(svg) {
    const file = path.join(scratch, "figure.svg");
    fs.writeFileSync(file, svg);
    return python("import sys, xml.dom.minidom as m; print(m.parse(sys.argv[1]).documentElement.tagName)", file).trim();
}

function polygon(count) {
    const values = [count];
    for (let i = 0; i < count; i++)
        values.push(10 * Math.cos((2 * Math.PI * i) / count), 10 * Math.sin((2 * Math.PI * i) / count));
    return values;
}

// (program, values, result, a pattern among the findings or null for none,
// the points drawn: one for each point read, and a crossing where one is drawn)
const drawings = [
    ["polyarea", [4, 0, 0, 4, 0, 4, 3, 0, 3], { text: "12.00", exitCode: 0 }, null, 4],
    ["polyarea", [4, 0, 0, 2, 2, 2, 0, 0, 2], { text: "0.00", exitCode: 0 }, /intersects itself/, 4],
    ["polyarea", polygon(99), null, null, 99],
    ["segcross", [0, 0, 4, 0, 0, 1, 4, 1], { text: "Vidrizki ne peretynayutsia", exitCode: 0 }, /parallel/, 4],
    ["segcross", [0, 0, 2, 2, 1, 1, 3, 3], { text: "Tochka peretynu x=1.00 y=1.00", exitCode: 0 }, /lie on one line/, 5],
    ["segcross", [1, 1, 1, 1, 0, 0, 2, 2], { text: "Tochka peretynu x=1.00 y=1.00", exitCode: 0 }, /single point/, 5],
    ["segcross", [87142016, 50660645, -71932951, 68559267, -71932951, 68559267, 1, 2],
     { text: "Vidrizki ne peretynayutsia", exitCode: 0 }, /rounded arithmetic puts the crossing just outside/, 5],
    ["crossarea", [65536, 0, 5, 65536, 0, 1], { text: "2.50", exitCode: 0 }, /wraps it to 5/, 4],
    ["crossarea", [32768, 0, 0, -65536, 0, 0], { text: "-1073741824.00", exitCode: 0 }, /stays negative/, 4],
    ["crossarea", [1, 1, 4, 1, 1, 5], { text: "8.00", exitCode: 0 }, /not the area of the triangle P1 P2 P3, which is 6\.00/, 4],
];

for (const [program, values, result, finding, pointsDrawn] of drawings) {
    const label = `${program} ${JSON.stringify(values).slice(0, 40)}`;
    const drawn = drawing.draw(program, values, result);
    check(`${label}: an svg document`, wellFormed(drawn.svg), "svg");
    check(`${label}: the points drawn`, (drawn.svg.match(/class="gb-point"/g) || []).length, pointsDrawn);
    check(`${label}: findings`, finding === null ? drawn.findings : drawn.findings.some((f) => finding.test(f)),
          finding === null ? [] : true);
}
// A program whose file is not loaded: the drawing names the file.
let unknown = null;
try {
    drawing.draw("nosuchprogram", [], null);
} catch (e) {
    unknown = e.message;
}
check("a program without its file", unknown, "no drawing for the program nosuchprogram (web/programs/nosuchprogram.js)");

const many = drawing.draw("polyarea", polygon(99), null);
const labels = (many.svg.match(/class="gb-label"/g) || []).length;
check("99 vertices: labels thinned", labels > 3 && labels <= 12, true);
check("99 vertices: the note says so", /of the labels are left out/.test(many.note), true);

// The explanations of a polygon against the exact model's numbers: the
// model reads each input and computes its result (geombatch.model), the
// drawing explains it from the values the model read. Each case: the
// input, the finding's pattern and, for a self-intersection, the winding
// numbers whose areas must add up to the model's result.
const explanations = [
    { label: "a pentagram", input: "5\n0 10\n-5.88 -8.09\n9.51 3.09\n-9.51 3.09\n5.88 -8.09\n",
      finding: /^The polygon intersects itself .*wound once and counted once, an area of [0-9.]+ wound twice and counted twice; \|[0-9.]+ \+ 2 \u00d7 [0-9.]+\| = 146\.95, the result/,
      windings: [1, 2] },
    { label: "a bowtie", input: "4\n0 0\n2 2\n2 0\n0 2\n",
      finding: /^The polygon intersects itself .*wound once the other way and counted once negative.*= 0\.00, the result/,
      windings: [-1, 1] },
    { label: "a square traced twice", input: "8\n0 0\n2 0\n2 2\n0 2\n0 0\n2 0\n2 2\n0 2\n",
      finding: /wound twice and counted twice; \|2 \u00d7 4\| = 8\.00, the result/, windings: [2] },
    { label: "coinciding vertices", input: "5\n0 0\n4 0\n2 2\n4 4\n2 2\n",
      finding: /^Vertex 5 lies exactly on vertex 3, at \(2, 2\).*no crossing of edges\.$/, windings: null },
    { label: "a missing last vertex read as (0, 0)", input: "4\n0 0\n4 0\n4 3\n",
      finding: /^Vertex 4 lies exactly on vertex 1, at \(0, 0\)/, windings: null },
];

function modelOf(program, inputs) {
    const sourceDir = path.resolve(__dirname, "..", "..");
    return JSON.parse(python(`
import json, struct, sys
sys.path.insert(0, sys.argv[1])
from geombatch.model import program_model as m
out = []
for data in json.loads(sys.argv[3]):
    data = data.encode("latin1")
    values, stop = m.read_values(sys.argv[2], data)
    code, result = m.run(sys.argv[2], data)
    numbers = [v if isinstance(v, int) else struct.unpack("<d", struct.pack("<Q", m.real_bits(v)))[0] for v in values]
    out.append({"values": numbers, "exitCode": code, "text": None if result is None else result.decode("latin1")})
print(json.dumps(out))`, path.join(sourceDir, "tools"), program, JSON.stringify(inputs)));
}

function checkExplanations() {
    const models = modelOf("polyarea", explanations.map((e) => e.input));
    explanations.forEach((e, k) => {
        const model = models[k];
        const drawn = drawing.draw("polyarea", model.values, { text: model.text, exitCode: model.exitCode });
        const found = drawn.findings.find((f) => e.finding.test(f));
        check(`explained, ${e.label}: ${JSON.stringify(drawn.findings)}`, found !== undefined, true);
        const selfIntersecting = drawn.findings.some((f) => /intersects itself/.test(f));
        check(`explained, ${e.label}: a self-intersection named`, selfIntersecting, e.windings !== null);
        if (e.windings === null || found === undefined)
            return;
        // The areas by winding number add up to the model's result.
        const terms = [...found.matchAll(/an area of ([0-9.]+) wound (once|twice|\d+ times)( the other way)?/g)]
            .map((m) => [(m[3] ? -1 : 1) * (m[2] === "once" ? 1 : m[2] === "twice" ? 2 : parseInt(m[2], 10)), Number(m[1])]);
        check(`explained, ${e.label}: the winding numbers`, terms.map((t) => t[0]).sort(), e.windings.slice().sort());
        const total = Math.abs(terms.reduce((t, [w, a]) => t + w * a, 0));
        check(`explained, ${e.label}: the areas add up to the model's ${model.text} (${total})`,
              Math.abs(total - Number(model.text)) < 0.01 * terms.length, true);
    });
}
checkExplanations();

// Zip archives: written here, read by Python; written by Python (deflated),
// read here; damaged ones refused.
async function zips() {
    const files = [{ path: "a/output.sol", bytes: Buffer.from("12.00") },
                   { path: "b c/\u00e9t\u00e9.sol", bytes: Buffer.from([0, 10, 13, 255]) }];
    const written = path.join(scratch, "written.zip");
    fs.writeFileSync(written, zip.write(files));
    const listed = JSON.parse(python(`
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(json.dumps({i.filename: list(z.read(i)) for i in z.infolist()}))`, written));
    check("written, read by Python", listed, { "a/output.sol": Array.from(Buffer.from("12.00")),
                                               "b c/\u00e9t\u00e9.sol": [0, 10, 13, 255] });
    const made = path.join(scratch, "made.zip");
    python(`
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("cases/", "")
    z.writestr("cases/one/input.dat", "4\\n0 0\\n4 0\\n4 3\\n0 3\\n" * 50)
    z.writestr("cases/two/input.dat", "")`, made);
    const read = await zip.read(new Uint8Array(fs.readFileSync(made)));
    check("made by Python, read here", read.map((f) => [f.path, f.bytes.length]),
          [["cases/one/input.dat", 900], ["cases/two/input.dat", 0]]);
    const damaged = new Uint8Array(fs.readFileSync(written));
    damaged[30 + "a/output.sol".length] ^= 1;
    const refusals = [[damaged, /check sum/], [new Uint8Array(100), /no zip archive/]];
    const evil = path.join(scratch, "evil.zip");
    python(`
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("../outside.dat", "1")`, evil);
    refusals.push([new Uint8Array(fs.readFileSync(evil)), /leaves the archive/]);
    for (const [bytes, pattern] of refusals) {
        const message = await zip.read(bytes).then(() => "read", (e) => e.message);
        check(`refused: ${pattern}`, pattern.test(message), true);
    }
    await understatedEntry();
}

// An entry whose directory declares 10 bytes for 64 MiB of zeros: refused
// at the first byte beyond the 10, before anything of that size is held.
async function understatedEntry() {
    const file = path.join(scratch, "understated.zip");
    python(`
import struct, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("cases/one/input.dat", bytes(64 << 20))
data = bytearray(open(sys.argv[1], "rb").read())
for signature, at in ((b"PK\\3\\4", 22), (b"PK\\1\\2", 24)):
    struct.pack_into("<I", data, data.find(signature) + at, 10)
open(sys.argv[1], "wb").write(data)`, file);
    const bytes = new Uint8Array(fs.readFileSync(file));
    const before = process.memoryUsage().rss;
    const started = process.hrtime.bigint();
    const message = await zip.read(bytes).then(() => "read", (e) => e.message);
    const ms = Number(process.hrtime.bigint() - started) / 1e6;
    check("understated entry: refused", message,
          "This zip archive cannot be read: the entry \"cases/one/input.dat\" unpacks to more than the 10 bytes its directory declares.");
    console.log(`understated entry (${bytes.length} bytes declaring 10 for 64 MiB): refused in ${ms.toFixed(0)} ms, ` +
                `the process grew by ${((process.memoryUsage().rss - before) / 1048576).toFixed(0)} MiB`);
}

zips().then(() => {
    fs.rmSync(scratch, { recursive: true, force: true });
    for (const f of failures)
        console.error("FAIL " + f);
    console.log(failures.length === 0 ? `modules test: ${drawings.length} drawings, zip archives both ways`
                                      : `modules test: ${failures.length} failures`);
    process.exit(failures.length === 0 ? 0 : 1);
}, (e) => {
    console.error(e);
    process.exit(1);
});
