"use strict";
// crossarea on the page: what it reads and writes, the inputs to choose
// besides its example, the names of the numbers it reads, and its drawing:
// the three points, the two triangles with the origin whose cross products
// it sums, and the 32-bit wrap of that sum.
(() => {
    const inputs = [
        ["a malformed number", "1 1 4 1.5 1 5\n"],
        ["points with negative coordinates", "-3 -2 4 -1 1 5\n"],
        ["a sum beyond 32 bits", "65536 0 5 65536 0 1\n"],
    ];

    const about = "Six whole numbers x1 y1 x2 y2 x3 y3: the points P1, P2, P3. It writes half the absolute value " +
                  "of P1 \u00d7 P2 + P2 \u00d7 P3, with two decimals, which is not the triangle's area.";

    // ---- the reading, in words (reading.js) ----

    const integerNames = ["x of P1", "y of P1", "x of P2", "y of P2", "x of P3", "y of P3"];
    const reading = {
        numberName: (k) => integerNames[k] || `number ${k + 1}`,
    };

    // ---- the drawing (drawing.js, whose helpers come as `kit`) ----

    function drawing(kit) {
        const { colors, element, emptyFigure, gridAndAxes, labelBox, makeView, overlaps, pairs, placeLabels, point,
                pointLabels, resultOf, round, sign, stepLabel, svgDocument, text } = kit;

        function drawCrossProducts(values, result) {
            const title = "The three points and the origin, as crossarea read them";
            const points = pairs(values, 0, Math.floor(values.length / 2));
            if (points.length < 3)
                return emptyFigure(title, "The six integers could not be read.");
            const origin = [0, 0];
            const view = makeView(points.concat([origin]));
            const o = view.screen(origin);
            const q = points.map(view.screen);
            const { text: resultText, exitCode } = resultOf(result);
            const big = points.map((p) => [BigInt(p[0]), BigInt(p[1])]);
            const cross = (a, b) => big[a][0] * big[b][1] - big[b][0] * big[a][1];
            const products = [cross(0, 1), cross(1, 2)];
            const sum = products[0] + products[1];
            const wrapped = BigInt.asIntN(32, sum);
            const taken = [];
            let body = gridAndAxes(view, taken);
            const triangleColors = [colors.first, colors.second];
            [[0, 1], [1, 2]].forEach(([a, b], k) => {
                const outline = [o, q[a], q[b]].map((p) => `${round(p[0])},${round(p[1])}`).join(" ");
                body += element("polygon", { points: outline, fill: triangleColors[k], "fill-opacity": 0.2,
                                             stroke: triangleColors[k], "stroke-width": 2 });
            });
            const names = ["P1", "P2", "P3", "O"];
            const all = points.concat([origin]);
            const items = pointLabels(view, all, names, colors.ink, (i) => (i === 3 ? 3.5 : i));
            // The triangles' own labels, at their centres.
            [[0, 1, "P1 \u00d7 P2"], [1, 2, "P2 \u00d7 P3"]].forEach(([a, b, label], k) => {
                const s = sign(products[k]);
                const full = label + (s > 0 ? " (+)" : s < 0 ? " (\u2212)" : " (0)");
                const cx = (o[0] + q[a][0] + q[b][0]) / 3;
                const cy = (o[1] + q[a][1] + q[b][1]) / 3;
                const box = labelBox(cx, cy, full, "middle");
                if (!taken.some((t) => overlaps(t, box))) {
                    taken.push(box);
                    body += text(cx, cy, full, { fill: triangleColors[k], "text-anchor": "middle", "class": "gb-label" });
                }
            });
            body += placeLabels(items, taken).markup;
            all.forEach((p, i) => {
                body += point(view, p, i === 3 ? "the origin O" : names[i], colors.ink);
            });
            const findings = [];
            const captions = [{ text: `P1 \u00d7 P2 = ${products[0]}, P2 \u00d7 P3 = ${products[1]}, sum ${sum}` }];
            const stays = wrapped === -(2n ** 31n);
            const written = exitCode === 0 && resultText !== null ? `, ${resultText}.` : ".";
            if (wrapped !== sum) {
                findings.push(`The sum of the cross products, ${sum}, lies outside the 32-bit Integer range ` +
                              `(\u22122147483648 to 2147483647): the program's Integer arithmetic wraps it to ` +
                              `${wrapped}` + (stays ? ", which has no positive counterpart and stays negative" : "") +
                              `, and writes half of ${stays ? "that" : "its absolute value"}` + written);
                captions.push({ text: `32-bit wrap: the sum ${sum} is taken as ${wrapped}`, color: colors.result });
            } else if (stays) {
                findings.push("The sum of the cross products is \u22122147483648, which has no positive counterpart " +
                              "in a 32-bit Integer: its absolute value stays negative, and the program writes half " +
                              "of it" + written);
                captions.push({ text: "the sum \u22122147483648 has no positive 32-bit counterpart", color: colors.result });
            }
            // The triangle's own area has the third product, P3 x P1, too.
            const triangle = products[0] + products[1] + cross(2, 0);
            const triangleArea = (triangle < 0n ? -triangle : triangle);
            const halved = `${triangleArea / 2n}.${triangleArea % 2n === 0n ? "00" : "50"}`;
            findings.push(`The result is half the absolute sum of P1 \u00d7 P2 and P2 \u00d7 P3, the area of the path ` +
                          `O \u2192 P1 \u2192 P2 \u2192 P3 \u2192 O: it is not the area of the triangle P1 P2 P3, which is ` +
                          `${halved} (half of |P1 \u00d7 P2 + P2 \u00d7 P3 + P3 \u00d7 P1| = ${triangleArea})` +
                          (exitCode === 0 && resultText !== null && resultText === halved ? ", the same here by chance" : "") + ".");
            if (exitCode === 0 && resultText !== null)
                captions.push({ text: "half the absolute sum: " + resultText + ` (the triangle's area: ${halved})` });
            captions.push({ text: `grid step ${stepLabel(view)}`, color: colors.muted });
            return { svg: svgDocument(title, body, captions), findings,
                     note: "Each triangle O Pi Pj has half the cross product Pi \u00d7 Pj as signed area; " +
                           "the result is half the absolute sum of the two." };
        }

        return drawCrossProducts;
    }

    globalThis.geombatchPagePrograms = Object.assign(globalThis.geombatchPagePrograms || {},
                                                     { crossarea: { about, inputs, reading, drawing } });
})();
