// Drives Debian's chromium over the live results page that scripts/check-live serves: at
// 390 x 844 and 1920 x 1080, in French, English and Spanish, with every series and round opened
// and one row's detail opened from the keyboard. Prints what it finds; exit code 1 on an axe-core
// violation of impact serious or critical, on a table wider than its section at phone width, on
// a table folded at desktop width, or on a row opener that does not open its detail.
//
// usage: node check-live-page.cjs NODE_MODULES URL
"use strict";

const path = require("path");

const [modules, url] = process.argv.slice(2);
const puppeteer = require(path.join(modules, "puppeteer-core"));
const axeSource = require("fs").readFileSync(
  path.join(modules, "axe-core", "axe.min.js"), "utf8");

const sizes = [
  { name: "phone", width: 390, height: 844 },
  { name: "desktop", width: 1920, height: 1080 },
];
const languages = ["fr", "en", "es"];

// The served race has no heat on the track (korv-cli serves a file): the page is given one in
// the shape the server sends, with the names of the race's first series, one of them long, times
// over the minute, laps behind and hand-corrected values.
function heatFrom(state) {
  const pilots = state.series.categories[0].series[0].pilots.map((pilot) => pilot.pilot);
  pilots.push("Marie-Christine de La Tour d'Auvergne");
  const cars = pilots.slice(0, 10).map((pilot, index) => ({
    place: index + 1,
    car: index + 1,
    pilot,
    frequency: "",
    laps: 42 - index,
    time: "00:05:" + String(10 + index).padStart(2, "0"),
    lastLap: "00:0" + (index % 10) + ":" + String(100 + 37 * index).padStart(3, "0"),
    bestLap: "01:0" + (index % 10) + ":987",
    gap: index === 0 ? "" : index < 5 ? "00:0" + index + ":250" : "+" + (index - 4),
    finished: index < 2,
    justPassed: index === 3,
    correctedLaps: index === 4,
    correctedTime: index === 5,
  }));
  return {
    loaded: true, running: true, elapsed: "00:04:12", remaining: "00:00:48",
    category: state.series.categories[0].name, series: "", round: "",
    title: state.series.categories[0].name + " - " + pilots.length + " cars", cars,
  };
}

// A season of six nights over the same pilots, as the program sends the season window's
// standings (korv-cli serves no season): a long club, points left out of a total.
function seasonFrom(state) {
  const nights = ["1", "2", "3", "4", "5", "6"];
  const rows = state.series.categories[0].series[0].pilots.map((pilot, index) => ({
    cells: [String(index + 1), pilot.pilot, "Les Bolides de Saint-Jean-de-Luz",
            String(120 - 7 * index)].concat(nights.map((night) => String(20 - index - +night)),
                                             [String(index + 1), "6"]),
    corrected: [],
    dropped: [5, 9],
  }));
  return {
    title: "Saison d'hiver 2024-2025",
    categories: [{
      name: state.series.categories[0].name,
      table: { columns: ["Place", "Nom", "Club", "Points"].concat(nights, ["Meilleure place",
                                                                          "Courses"]),
               rows },
    }],
    problems: ["hiver-3.run"],
  };
}

// Everything the page shows is measured in the page.
function measure() {
  const room = (node) => {
    const style = getComputedStyle(node);
    return node.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  };
  const shown = (node) => node.getClientRects().length > 0;
  const tables = Array.from(document.querySelectorAll("table")).filter(shown);
  return {
    pageWidth: document.scrollingElement.scrollWidth,
    innerWidth: window.innerWidth,
    tables: tables.map((table) => ({
      where: (table.closest("section") || {}).id + " " + (table.dataset.key || table.id),
      width: table.offsetWidth,
      room: room(table.parentElement),
      scrollWidth: table.scrollWidth,
      folded: table.querySelectorAll("th.folded").length,
      columns: table.tHead ? table.tHead.rows[0].cells.length : 0,
    })),
    sections: Array.from(document.querySelectorAll("section")).filter(shown).map((section) => ({
      id: section.id, scrollWidth: section.scrollWidth, clientWidth: section.clientWidth,
    })),
  };
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking",
           "--disable-component-update", "--disable-sync", "--no-first-run"],
  });
  let failures = 0;
  const fail = (message) => { ++failures; console.log("FAIL " + message); };
  try {
    for (const language of languages) {
      for (const size of sizes) {
        const where = language + " " + size.width + "x" + size.height;
        const page = await browser.newPage();
        page.on("pageerror", (error) => fail(where + ": page error " + error.message));
        await page.setExtraHTTPHeaders({ "Accept-Language": language });
        await page.setViewport({ width: size.width, height: size.height });
        await page.goto(url, { waitUntil: "networkidle0" });
        await page.waitForFunction(() => lastState !== null && Object.keys(texts).length > 0);
        const state = await page.evaluate(() => lastState);
        const lang = await page.evaluate(() => document.documentElement.lang);
        if (lang !== language) fail(where + ": page in " + lang);
        await page.evaluate((heat, season) => render(Object.assign({}, lastState, { heat, season })),
                            heatFrom(state), seasonFrom(state));
        // Every series and every round opened; the rounds' results arrive on their own.
        const rounds = await page.$$eval("details", (all) => {
          for (const details of all) details.open = true;
          return document.querySelectorAll("#results-list details").length;
        });
        await page.waitForFunction(
          (count) => document.querySelectorAll("#results-list .round table").length === count,
          {}, rounds);
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));

        const seen = await page.evaluate(measure);
        if (size.name === "phone") {
          if (seen.pageWidth > seen.innerWidth)
            fail(where + ": page " + seen.pageWidth + " px wide in " + seen.innerWidth);
          for (const table of seen.tables)
            if (table.width > table.room + 1 || table.scrollWidth > table.room + 1)
              fail(where + ": table " + table.where + " " + table.width + " px in " + table.room);
          for (const section of seen.sections)
            if (section.scrollWidth > section.clientWidth)
              fail(where + ": section " + section.id + " scrolls sideways");
          const heat = seen.tables.find((table) => table.where.startsWith("heat"));
          if (!heat || heat.folded === 0) fail(where + ": the heat's table folds nothing");
        } else {
          for (const table of seen.tables)
            if (table.folded > 0) fail(where + ": table " + table.where + " folded");
        }
        const folded = seen.tables.filter((table) => table.folded > 0)
          .map((table) => table.where + " " + (table.columns - table.folded) + "/" + table.columns);
        console.log(where + ": " + seen.tables.length + " tables" +
                    (folded.length ? ", folded: " + folded.join(", ") : ", none folded"));

        const opener = await page.$("#heat-table button.more");
        if (size.name === "phone" && !opener) fail(where + ": the heat's rows open nothing");
        if (size.name === "phone" && opener) {
          // The first row of the heat opened from the keyboard, as a screen reader user would.
          await opener.focus();
          await page.keyboard.press("Enter");
          const opened = await page.evaluate(() => {
            const button = document.querySelector("#heat-table button.more");
            const detail = document.getElementById(button.getAttribute("aria-controls"));
            return { expanded: button.getAttribute("aria-expanded"), shown: !detail.hidden,
                     text: Array.from(detail.querySelectorAll("dt, dd"))
                       .map((node) => node.textContent).join(" | "),
                     focused: document.activeElement === button };
          });
          if (opened.expanded !== "true" || !opened.shown)
            fail(where + ": Enter on the first heat row did not open its detail");
          // The state pushed again (a lap counted) keeps the row open and the keyboard on it.
          await page.evaluate(() => render(Object.assign({}, lastState)));
          const kept = await page.evaluate(() => {
            const button = document.querySelector("#heat-table button.more");
            return button.getAttribute("aria-expanded") === "true" &&
                   document.activeElement === button;
          });
          if (!kept) fail(where + ": a new state closed the open row or lost the keyboard");
          await page.keyboard.press(" ");
          const closed = await page.evaluate(() =>
            document.querySelector("#heat-table button.more").getAttribute("aria-expanded"));
          if (closed !== "false") fail(where + ": Space did not close the row");
          await page.keyboard.press(" ");
          console.log(where + ": first heat row's detail: " + opened.text);
        }

        await page.evaluate(axeSource);
        const results = await page.evaluate(() => axe.run(document, {
          resultTypes: ["violations"],
        }));
        for (const violation of results.violations) {
          const serious = violation.impact === "serious" || violation.impact === "critical";
          const line = where + ": axe " + violation.impact + " " + violation.id + ": " +
                       violation.help + " (" + violation.nodes.length + ": " +
                       violation.nodes.slice(0, 3).map((node) => node.target.join(" ")).join(", ") +
                       ")";
          if (serious) fail(line);
          else console.log("note " + line);
        }
        await page.close();
      }
    }
  } finally {
    await browser.close();
  }
  console.log(failures === 0 ? "check-live: the page passed" : "check-live: " + failures +
              " failures");
  process.exit(failures === 0 ? 0 : 1);
}

main().catch((error) => {
  console.log("FAIL " + (error && error.stack ? error.stack : error));
  process.exit(1);
});
