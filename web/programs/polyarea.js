"use strict";
// polyarea on the page: what it reads and writes, the inputs to choose
// besides its example, the names of the numbers it reads, what its reading
// means where the general words say too little (the vertex count), and its
// drawing: the polygon, its direction and signed area, and what the
// winding of a self-intersecting outline makes of the area. The vertex
// limit is main.cpp's own (the list of programs, programs.js, carries it).
(() => {
    const { maxVertices } = programList.find((p) => p.name === "polyarea").facts;

    // The inputs to choose besides the example: a regular polygon of
    // `count` vertices, among others.
    function vertexLines(count) {
        let text = count + "\n";
        for (let i = 0; i < count; i++) {
            const angle = (2 * Math.PI * i) / count;
            text += (10 * Math.cos(angle)).toFixed(2) + " " + (10 * Math.sin(angle)).toFixed(2) + "\n";
        }
        return text;
    }

    const inputs = [
        ["a malformed number", "3\n0 0\n4,5 0\n0 3\n"],
        [`a vertex count of ${maxVertices + 1}`, vertexLines(maxVertices + 1)],
        [`a vertex count of ${maxVertices}`, vertexLines(maxVertices)],
        ["an area too large for a Real", "3\n0 0\n1e200 0\n0 1e200\n"],
        ["a bowtie (self-intersecting)", "4\n0 0\n2 2\n2 0\n0 2\n"],
        ["all vertices on the count's line", "3 0 0 4 0 0 3\n"],
    ];

    const about = `The vertex count on the first line, then x and y of each vertex, one vertex a line (at most ${maxVertices}). ` +
                  "It writes the polygon's area by the shoelace formula, with two decimals.";

    // ---- the reading, in words (reading.js) ----

    // The values read so far are `values`: the vertex count first.
    const reading = {
        numberName: (k) => k === 0 ? "the vertex count" : `${k % 2 === 1 ? "x" : "y"} of vertex ${Math.ceil(k / 2)}`,
        // The rest of a line skipped after the values read, `skipped`; null
        // for the general words.
        skippedLine(values, skipped) {
            if (values.length !== 1 || !(values[0] > 0))
                return null;
            return `The rest of line 1 after the vertex count, \u201c${skipped}\u201d, was skipped ` +
                   "with the rest of the line: the vertices are read from the lines after it, one a line.";
        },
        // Text from line `from` on that is never read; `lines()` counts the
        // lines after the first that hold text.
        unread(values, from, lines) {
            if (values.length === 0 || !(values[0] >= 0))
                return null;
            return `The vertex count ${values[0]} is less than the ${lines()} lines after it: ` +
                   `from line ${from} on, the file is never read.`;
        },
        // Numbers missing at the end, all read as 0.
        missing(values) {
            if (values.length === 0 || !(values[0] > 0))
                return null;
            return `The vertex count ${values[0]} asks for more vertices than the file holds: the missing ` +
                   "coordinates read as 0, so the polygon has vertices at (0, 0) that the file does not show.";
        },
        // A range check stop: which read caused it, and why.
        rangeCheck(reads) {
            if (reads.length === 0)
                return null;
            return { read: 0, cause: `the vertex count ${reads[0].value} is outside 0 to ${maxVertices}, the vertices ` +
                                     "the program has room for (with the copy of the first one behind the last)" };
        },
    };

    // ---- the drawing (drawing.js, whose helpers come as `kit`) ----

    function drawing(kit) {
        const { allFinite, approximate, arrow, colors, element, emptyFigure, exactPoints, gridAndAxes,
                infiniteCaption, makeView, orientation, pairs, placeLabels, point, pointLabels, resultOf, round,
                segmentsTouch, stepLabel, svgDocument } = kit;

        // Pairs of edges that are not neighbours and share a point; at most
        // `limit` of them.
        function crossingEdges(exact, limit) {
            const n = exact.length;
            const found = [];
            const box = exact.map((p, i) => {
                const q = exact[(i + 1) % n];
                return [p[0] < q[0] ? p[0] : q[0], p[0] < q[0] ? q[0] : p[0],
                        p[1] < q[1] ? p[1] : q[1], p[1] < q[1] ? q[1] : p[1]];
            });
            for (let i = 0; i < n && found.length < limit; i++) {
                for (let j = i + 2; j < n && found.length < limit; j++) {
                    if (i === 0 && j === n - 1)
                        continue;
                    const a = box[i];
                    const b = box[j];
                    if (a[1] < b[0] || b[1] < a[0] || a[3] < b[2] || b[3] < a[2])
                        continue;
                    if (segmentsTouch(exact[i], exact[(i + 1) % n], exact[j], exact[(j + 1) % n]))
                        found.push([i, j]);
                }
            }
            return found;
        }

        // The area of the plane wound around by the outline, by winding number:
        // a Map from each winding number but 0 to the area wound so often; and
        // `pieces`, when given, receives each piece of the plane with its
        // winding number ({ winding, corners }), for the drawing.
        // The plane is cut into vertical slabs at every vertex and crossing,
        // inside which no two edges cross; between two edges of a slab the
        // winding number is that of its middle point. The shoelace sum is the
        // sum of each area times its winding number.
        function windingAreas(points, pieces = null) {
            const n = points.length;
            const edges = points.map((p, i) => [p, points[(i + 1) % n]]).filter(([p, q]) => p[0] !== q[0]);
            const xs = points.map((p) => p[0]);
            for (let i = 0; i < edges.length; i++) {
                for (let j = i + 1; j < edges.length; j++) {
                    const [a, b] = edges[i];
                    const [c, d] = edges[j];
                    const den = (b[0] - a[0]) * (d[1] - c[1]) - (b[1] - a[1]) * (d[0] - c[0]);
                    if (den === 0)
                        continue;
                    const t = ((c[0] - a[0]) * (d[1] - c[1]) - (c[1] - a[1]) * (d[0] - c[0])) / den;
                    const u = ((c[0] - a[0]) * (b[1] - a[1]) - (c[1] - a[1]) * (b[0] - a[0])) / den;
                    if (t > 0 && t < 1 && u > 0 && u < 1)
                        xs.push(a[0] + t * (b[0] - a[0]));
                }
            }
            const cuts = [...new Set(xs)].sort((a, b) => a - b);
            const areas = new Map();
            const yAt = ([p, q], x) => p[1] + ((x - p[0]) * (q[1] - p[1])) / (q[0] - p[0]);
            for (let k = 0; k + 1 < cuts.length; k++) {
                const left = cuts[k];
                const right = cuts[k + 1];
                const middle = (left + right) / 2;
                const crossing = edges.filter(([p, q]) => Math.min(p[0], q[0]) < middle && middle < Math.max(p[0], q[0]))
                    .map((e) => ({ y: yAt(e, middle), left: yAt(e, left), right: yAt(e, right),
                                   turn: e[1][0] > e[0][0] ? 1 : -1 }))
                    .sort((a, b) => a.y - b.y);
                let winding = 0;
                for (let i = 0; i + 1 < crossing.length; i++) {
                    winding += crossing[i].turn;
                    if (winding === 0)
                        continue;
                    const area = ((crossing[i + 1].left - crossing[i].left + crossing[i + 1].right - crossing[i].right) *
                                  (right - left)) / 2;
                    areas.set(winding, (areas.get(winding) || 0) + area);
                    if (pieces !== null && area > 0) {
                        pieces.push({ winding, corners: [[left, crossing[i].left], [right, crossing[i].right],
                                                         [right, crossing[i + 1].right], [left, crossing[i + 1].left]] });
                    }
                }
            }
            return areas;
        }

        function shortNumber(x) {
            return String(Number(x.toPrecision(4)));
        }

        // What the shoelace sum of a self-intersecting outline adds up, from
        // the winding number of each region: one sentence.
        function windingSentence(points, resultText) {
            const areas = [...windingAreas(points)].filter(([, a]) => a > 0).sort((a, b) => a[0] - b[0]);
            const how = (w) => {
                const times = Math.abs(w) === 1 ? "once" : Math.abs(w) === 2 ? "twice" : `${Math.abs(w)} times`;
                return w > 0 ? `wound ${times} and counted ${times}` : `wound ${times} the other way and counted ${times} negative`;
            };
            const parts = areas.map(([w, a]) => `an area of ${shortNumber(a)} ${how(w)}`);
            const sum = areas.map(([w, a]) => (w === 1 ? "" : w === -1 ? "\u2212" : `${w < 0 ? "\u2212" : ""}${Math.abs(w)} \u00d7 `) +
                                                  shortNumber(a)).join(" + ").replace(/\+ \u2212/g, "\u2212 ");
            const total = areas.reduce((t, [w, a]) => t + w * a, 0);
            const result = resultText !== null ? resultText : shortNumber(Math.abs(total));
            return { text: `the shoelace sum counts each region as often as the outline winds around it: ` +
                           `${parts.join(", ")}; |${sum}| = ${result}, the result, not the area that looks enclosed`,
                     twice: areas.some(([w]) => Math.abs(w) >= 2), opposite: areas.some(([w]) => w < 0) && areas.some(([w]) => w > 0) };
        }

        // The vertices that lie exactly on an earlier one: [[earlier, later]].
        function repeatedVertices(exact) {
            const seen = new Map();
            const repeats = [];
            exact.forEach((p, i) => {
                const key = `${p[0]},${p[1]}`;
                if (seen.has(key))
                    repeats.push([seen.get(key), i]);
                else
                    seen.set(key, i);
            });
            return repeats;
        }

        // Whether two edges meet only in an end they share.
        function meetOnlyAtSharedEnd(exact, i, j) {
            const n = exact.length;
            const ends = [exact[i], exact[(i + 1) % n]];
            const others = [exact[j], exact[(j + 1) % n]];
            const same = (a, b) => a[0] === b[0] && a[1] === b[1];
            const shared = ends.filter((a) => others.some((b) => same(a, b)));
            if (shared.length !== 1)
                return false;
            if (orientation(ends[0], ends[1], others[0]) !== 0 || orientation(ends[0], ends[1], others[1]) !== 0)
                return true;
            // Collinear edges that share an end overlap beyond it when their
            // other ends lie on the same side of it.
            const s = shared[0];
            const a = same(ends[0], s) ? ends[1] : ends[0];
            const b = same(others[0], s) ? others[1] : others[0];
            return (a[0] - s[0]) * (b[0] - s[0]) + (a[1] - s[1]) * (b[1] - s[1]) <= 0;
        }

        // The pieces a self-intersecting outline winds around more than once,
        // shaded darker, and those it winds the other way, shaded in the
        // second colour, so that the figure shows what the sum counts.
        function windingShades(view, vertices) {
            if (vertices.length < 4 || vertices.length > 40)
                return "";
            const pieces = [];
            const areas = windingAreas(vertices, pieces);
            if (areas.size < 2 || pieces.length > 4000)
                return "";
            const main = [...areas].reduce((a, b) => (b[1] > a[1] ? b : a))[0] > 0 ? 1 : -1;
            let markup = "";
            for (const piece of pieces) {
                const extra = Math.abs(piece.winding) - 1;
                const other = Math.sign(piece.winding) !== main;
                if (extra === 0 && !other)
                    continue;
                const corners = piece.corners.map((c) => view.screen(c)).map((q) => `${round(q[0])},${round(q[1])}`).join(" ");
                const color = other ? colors.second : colors.first;
                const opacity = other ? 0.3 : Math.min(0.25 * extra, 0.6);
                markup += element("polygon", { points: corners, fill: color, "fill-opacity": opacity, stroke: color,
                                               "stroke-opacity": opacity, "stroke-width": 0.5 });
            }
            return markup;
        }

        function polygonPriority(count) {
            return (i) => (i === 0 ? 0 : i === count - 1 ? 1 : (i + 1) % 10 === 0 ? 2 : (i + 1) % 5 === 0 ? 3 : 4 + i);
        }

        function drawPolygon(values, result) {
            const title = "The polygon, as polyarea read it";
            if (values.length === 0)
                return emptyFigure(title, "No vertex count could be read.");
            const count = values[0];
            if (count < 0 || count > maxVertices)
                return emptyFigure(title, `The vertex count ${count} is outside 0 to ${maxVertices}: the program stops before the vertices.`);
            const vertices = pairs(values, 1, Math.floor((values.length - 1) / 2));
            if (vertices.length === 0)
                return emptyFigure(title, `Vertex count ${count}: no vertex to draw.`);
            const view = makeView(vertices);
            const screen = vertices.map(view.screen);
            const findings = [];
            const captions = infiniteCaption(vertices);
            const taken = [];
            let body = gridAndAxes(view, taken);
            const finite = allFinite(vertices);
            const outline = screen.map((q) => `${round(q[0])},${round(q[1])}`).join(" ");
            if (finite) {
                body += element("polygon", { points: outline, fill: colors.fill, "fill-opacity": 0.7,
                                             stroke: colors.first, "stroke-width": 2, "stroke-linejoin": "round" });
                body += windingShades(view, vertices);
            }
            // Arrows on at most a dozen edges, evenly spread, long enough;
            // drawn over the points.
            const n = vertices.length;
            let arrows = "";
            if (finite && n > 1) {
                for (let i = 0; i < n; i += Math.max(1, Math.ceil(n / 12))) {
                    const a = screen[i];
                    const b = screen[(i + 1) % n];
                    if (Math.hypot(b[0] - a[0], b[1] - a[1]) >= 9)
                        arrows += arrow(a, b, colors.first);
                }
            }
            // Of many vertices only the first, the last and every fifth or
            // tenth are candidates for a label; the rest show on hover.
            const names = vertices.map((_, i) => String(i + 1));
            const every = n <= 24 ? 1 : n <= 60 ? 5 : 10;
            const candidates = pointLabels(view, vertices, names, colors.first, polygonPriority(n))
                .filter((item) => item.label.split(" = ").some((name) => {
                    const k = Number(name);
                    return every === 1 || k === 1 || k === n || k % every === 0;
                }));
            const labels = placeLabels(candidates, taken);
            labels.omitted += pointLabels(view, vertices, names, colors.first, polygonPriority(n)).length - candidates.length;
            body += labels.markup;
            vertices.forEach((p, i) => {
                body += point(view, p, `vertex ${i + 1}`, colors.first);
            });
            body += arrows;
            const { text: resultText, exitCode } = resultOf(result);
            if (finite && n >= 3) {
                const { exact, exponent } = exactPoints(vertices);
                let twice = 0n;
                for (let i = 0; i < n; i++) {
                    const p = exact[i];
                    const q = exact[(i + 1) % n];
                    twice += p[0] * q[1] - q[0] * p[1];
                }
                const direction = twice > 0n ? "counter-clockwise" : twice < 0n ? "clockwise" : "no direction";
                const shown = exitCode === 0 && resultText !== null
                    ? (twice < 0n ? "\u2212" : twice > 0n ? "+" : "") + resultText
                    : "\u2248 " + approximate(twice, 2 * exponent - 1).toPrecision(6);
                captions.push({ text: `signed area ${shown} (${direction}); the result is its absolute value` });
                const repeats = repeatedVertices(exact);
                for (const [a, b] of repeats.slice(0, 3)) {
                    findings.push(`Vertex ${b + 1} lies exactly on vertex ${a + 1}, at (${vertices[a][0]}, ${vertices[a][1]}): ` +
                                  "the outline passes that point twice; two vertices in one place are no crossing of edges.");
                }
                const crossings = crossingEdges(exact, n * n).filter(([i, j]) => !meetOnlyAtSharedEnd(exact, i, j));
                if (crossings.length > 0) {
                    const [i, j] = crossings[0];
                    const winding = windingSentence(vertices, exitCode === 0 ? resultText : null);
                    findings.push(`The polygon intersects itself (edges ${i + 1}\u2192${i + 2 > n ? 1 : i + 2} and ` +
                                  `${j + 1}\u2192${j + 2 > n ? 1 : j + 2} meet): ${winding.text}.`);
                    captions.push({ text: winding.twice ? "self-intersecting: a region wound twice counts twice"
                                        : winding.opposite ? "self-intersecting: the parts that wind the other way count negative"
                                        : "self-intersecting: each region counts as often as it is wound",
                                    color: colors.result });
                }
            }
            if (exitCode === 0 && resultText !== null)
                captions.push({ text: `area ${resultText}` });
            captions.push({ text: `grid step ${stepLabel(view)}`, color: colors.muted });
            let note = vertices.length < count
                ? `Vertices 1 to ${vertices.length} of ${count} read before the reading failed.`
                : `${count} vertices; the last one joins the first${arrows ? "; the arrows show their order" : ""}.`;
            if (labels.omitted > 0)
                note += ` ${labels.omitted} of the labels are left out, so that the others can be read: hover over a point, or reach the points with the Tab key and move between them with the arrow keys, for each one's number and coordinates.`;
            return { svg: svgDocument(title, body, captions), note, findings };
        }

        return drawPolygon;
    }

    globalThis.geombatchPagePrograms = Object.assign(globalThis.geombatchPagePrograms || {},
                                                     { polyarea: { about, inputs, reading, drawing } });
})();
