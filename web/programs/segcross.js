"use strict";
// segcross on the page: what it reads and writes, the inputs to choose
// besides its example, the names of the numbers it reads, and its drawing:
// the two segments, where their lines cross (as its result names it), and
// where the rounding decides whether they meet.
(() => {
    // The words of a result that names the crossing, main.cpp's own (the
    // list of programs, programs.js, carries them): around x and y.
    const { meetText, meetSeparator } = programList.find((p) => p.name === "segcross").facts;
    const literally = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
    const meetPattern = new RegExp(literally(meetText) + "(\\S+)" + literally(meetSeparator) + "(\\S+)$");

    const inputs = [
        ["a malformed number", "0 0\n1 2\n0 1\n1 0x\n"],
        ["parallel segments", "0 0\n4 0\n0 1\n4 1\n"],
        ["segments that do not reach each other", "0 0\n1 1\n3 0\n4 -1\n"],
    ];

    const about = "Four points P1, P2, P3, P4, x and y of one point a line: the segments P1P2 and P3P4. " +
                  "It writes the point where they cross, or that they do not.";

    // ---- the reading, in words (reading.js) ----

    const reading = {
        numberName: (k) => `${k % 2 === 0 ? "x" : "y"} of P${Math.floor(k / 2) + 1}`,
    };

    // ---- the drawing (drawing.js, whose helpers come as `kit`) ----

    function drawing(kit) {
        const { allFinite, colors, emptyFigure, exactPoints, gridAndAxes, infiniteCaption, makeView, orientation,
                pairs, placeLabels, point, pointLabels, resultOf, segment, segmentsTouch, stepLabel,
                svgDocument } = kit;

        // Where the lines through p1 p2 and p3 p4 cross, as doubles (for the
        // drawing only), or null for parallel lines.
        function linesCross(p1, p2, p3, p4) {
            const d = (p2[0] - p1[0]) * (p4[1] - p3[1]) - (p2[1] - p1[1]) * (p4[0] - p3[0]);
            if (d === 0 || !Number.isFinite(d))
                return null;
            const t = ((p3[0] - p1[0]) * (p4[1] - p3[1]) - (p3[1] - p1[1]) * (p4[0] - p3[0])) / d;
            const q = [p1[0] + t * (p2[0] - p1[0]), p1[1] + t * (p2[1] - p1[1])];
            return Number.isFinite(q[0]) && Number.isFinite(q[1]) ? q : null;
        }

        // What the exact geometry of two segments is: { pointSegments, parallel,
        // coincident, meet } (meet: whether they share a point, exactly).
        function segmentFacts(ends) {
            const { exact } = exactPoints(ends);
            const [a, b, c, d] = exact;
            const same = (p, q) => p[0] === q[0] && p[1] === q[1];
            const pointSegments = [same(a, b) ? 1 : 0, same(c, d) ? 2 : 0].filter((k) => k);
            const determinant = (b[0] - a[0]) * (d[1] - c[1]) - (b[1] - a[1]) * (d[0] - c[0]);
            const parallel = determinant === 0n && pointSegments.length === 0;
            const coincident = parallel && orientation(a, b, c) === 0;
            return { pointSegments, parallel, coincident, meet: segmentsTouch(a, b, c, d) };
        }

        function segmentFindings(facts, meets, exitCode) {
            const findings = [];
            for (const k of facts.pointSegments) {
                findings.push(`P${2 * k - 1} = P${2 * k}: the ${k === 1 ? "first" : "second"} segment is a single ` +
                              "point, so its line is not defined: the program writes that point if it lies on " +
                              "the other segment, and otherwise that the segments do not meet.");
            }
            if (facts.coincident) {
                findings.push("The two segments lie on one line: there is no single crossing point; the program " +
                              "writes the common end point of smallest x (then smallest y), if the segments " +
                              "overlap, and otherwise that they do not meet.");
            } else if (facts.parallel) {
                findings.push("The segments are parallel (the determinant is 0): their lines never cross, so they " +
                              "do not meet.");
            }
            if (exitCode === 0 && facts.meet !== meets) {
                findings.push(facts.meet
                    ? "Exactly, the segments share a point, but the program's rounded arithmetic puts the " +
                      "crossing just outside one of them: it writes that they do not meet."
                    : "Exactly, the segments do not share a point, but the program's rounded arithmetic puts the " +
                      "crossing on both: it writes that point.");
            }
            return findings;
        }

        function drawSegments(values, result) {
            const title = "The two segments, as segcross read them";
            const ends = pairs(values, 0, Math.floor(values.length / 2));
            if (ends.length === 0)
                return emptyFigure(title, "No end point could be read.");
            const { text: resultText, exitCode } = resultOf(result);
            const written = resultText === null ? null : meetPattern.exec(resultText);
            const meets = exitCode === 0 && written !== null;
            const finite = allFinite(ends);
            const complete = ends.length === 4 && finite;
            let crossing = complete ? linesCross(ends[0], ends[1], ends[2], ends[3]) : null;
            if (meets)
                crossing = [Number(written[1]), Number(written[2])];
            // The lines' crossing is drawn when it lies near the segments.
            const spread = makeView(ends);
            const near = crossing !== null &&
                         Math.abs(spread.toX(crossing[0]) - spread.toX(ends[0][0])) < 2000 &&
                         Math.abs(spread.toY(crossing[1]) - spread.toY(ends[0][1])) < 2000;
            const view = makeView(near ? ends.concat([crossing]) : ends);
            const findings = [];
            const captions = infiniteCaption(ends);
            const taken = [];
            let body = gridAndAxes(view, taken);
            const segmentColors = [colors.first, colors.second];
            if (complete && !meets && crossing !== null) {
                // The lines' extensions from the nearer end of each segment.
                const target = near ? crossing : null;
                for (const [a, b] of [[0, 1], [2, 3]]) {
                    if (target === null)
                        break;
                    const da = Math.hypot(view.toX(ends[a][0]) - view.toX(target[0]), view.toY(ends[a][1]) - view.toY(target[1]));
                    const db = Math.hypot(view.toX(ends[b][0]) - view.toX(target[0]), view.toY(ends[b][1]) - view.toY(target[1]));
                    body += segment(view, da < db ? ends[a] : ends[b], target, segmentColors[a / 2],
                                    { dashed: true, width: 1.5 });
                }
            }
            // Segments on one line: the first drawn as a wide band under the
            // second, so that neither hides the other.
            const oneLine = complete && segmentFacts(ends).coincident;
            for (const [a, b] of [[0, 1], [2, 3]]) {
                if (b < ends.length && finite)
                    body += segment(view, ends[a], ends[b], segmentColors[a / 2], { width: oneLine && a === 0 ? 8 : 2.5 });
            }
            const names = ends.map((_, i) => "P" + (i + 1));
            const items = pointLabels(view, ends, names, colors.ink, (i) => i);
            if (crossing !== null && (meets || near)) {
                const [x, y] = view.screen(crossing);
                items.push({ x, y, label: meets ? "crossing" : "lines cross", color: colors.result, priority: 9 });
            }
            const labels = placeLabels(items, taken);
            body += labels.markup;
            ends.forEach((p, i) => {
                body += point(view, p, names[i], segmentColors[Math.floor(i / 2)]);
            });
            if (meets) {
                body += point(view, crossing, "crossing as written", colors.result);
                captions.push({ text: `they meet at x=${written[1]} y=${written[2]}` });
            } else if (exitCode === 0) {
                captions.push({ text: "the segments do not meet" });
            }
            if (complete) {
                const facts = segmentFacts(ends);
                findings.push(...segmentFindings(facts, meets, exitCode));
                if (!meets && crossing !== null) {
                    const where = `(${Number(crossing[0].toPrecision(6))}, ${Number(crossing[1].toPrecision(6))})`;
                    body += near ? point(view, crossing, "the lines cross", colors.result, { hollow: true }) : "";
                    captions.push({ text: near ? `the lines cross at about ${where} (dashed), outside a segment`
                                               : `the lines cross far outside the drawing, at about ${where}`,
                                    color: colors.result });
                } else if (crossing === null && !meets) {
                    captions.push({ text: facts.coincident ? "both segments lie on one line"
                                                           : facts.pointSegments.length ? "a segment is a single point"
                                                                                        : "the lines are parallel",
                                    color: colors.result });
                }
            }
            captions.push({ text: `grid step ${stepLabel(view)}`, color: colors.muted });
            const note = ends.length < 4 ? `End points 1 to ${ends.length} of 4 read before the reading failed.`
                                         : "P1 P2 is the first segment, P3 P4 the second.";
            return { svg: svgDocument(title, body, captions), note, findings };
        }

        return drawSegments;
    }

    globalThis.geombatchPagePrograms = Object.assign(globalThis.geombatchPagePrograms || {},
                                                     { segcross: { about, inputs, reading, drawing } });
})();
