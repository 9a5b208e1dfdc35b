// The live results page and its overlay: every text from the race is set as text, never as
// markup. The state arrives whole over the WebSocket at each change.
"use strict";

const overlay = document.body.classList.contains("overlay");
let texts = {};
let lastState = null;

function text(name) {
  return texts[name] || name;
}

function el(tag, content, className) {
  const node = document.createElement(tag);
  if (content !== undefined && content !== null) node.textContent = String(content);
  if (className) node.className = className;
  return node;
}

function byId(id) {
  return document.getElementById(id);
}

function show(id, visible) {
  const node = byId(id);
  if (node) node.hidden = !visible;
}

function applyTexts() {
  for (const node of document.querySelectorAll("[data-text]"))
    node.textContent = text(node.dataset.text);
}

// On a phone a table wider than its section folds as many of its least useful columns as it
// takes into a detail row under each row; the row's name is the button that opens it (a tap
// anywhere on the row does too). Wider screens keep the whole tables.
const narrow = window.matchMedia("(max-width: 40rem)");
// The rows opened, by table and row, kept while the tables are built again at each change.
const opened = new Set();
let detailCount = 0;

// folds: the column whose cell opens the row, and the columns folded first to last.
function foldable(table, key, folds) {
  table.dataset.key = key;
  table.fold = folds;
  if (!table.classList.contains("foldable")) {
    table.classList.add("foldable");
    table.addEventListener("click", (event) => {
      const row = event.target.closest("tr.opens");
      if (row && table.contains(row)) toggle(row);
    });
  }
  return table;
}

function rowKey(table, tr) {
  return table.dataset.key + "/" + tr.dataset.key;
}

function toggle(tr) {
  const button = tr.querySelector("button.more");
  const open = button.getAttribute("aria-expanded") !== "true";
  button.setAttribute("aria-expanded", String(open));
  byId(button.getAttribute("aria-controls")).hidden = !open;
  if (open) opened.add(button.dataset.key);
  else opened.delete(button.dataset.key);
}

function unfold(table) {
  for (const row of table.querySelectorAll("tr.detail")) row.remove();
  for (const button of table.querySelectorAll("button.more")) button.replaceWith(...button.childNodes);
  for (const row of table.querySelectorAll("tr.opens")) row.classList.remove("opens");
  for (const cell of table.querySelectorAll(".folded")) cell.classList.remove("folded");
}

function bodyRows(table) {
  return Array.from(table.tBodies).flatMap((body) => Array.from(body.rows));
}

// The name of each row becomes the button that opens its detail.
function addOpeners(table) {
  for (const tr of bodyRows(table)) {
    const cell = tr.cells[table.fold.name];
    if (!cell) continue;
    const button = el("button", null, "more");
    button.type = "button";
    button.append(...cell.childNodes);
    if (!button.textContent.trim()) button.textContent = tr.cells[0].textContent;
    button.dataset.key = rowKey(table, tr);
    button.setAttribute("aria-expanded", "false");
    cell.append(button);
    tr.classList.add("opens");
  }
}

function addDetails(table, folded) {
  const headings = table.tHead.rows[0].cells;
  const columns = folded.slice().sort((a, b) => a - b);
  for (const tr of bodyRows(table)) {
    const button = tr.querySelector("button.more");
    if (!button) continue;
    const list = el("dl");
    for (const column of columns) {
      const source = tr.cells[column];
      const value = el("dd", source.textContent);
      for (const mark of ["corrected", "dropped"])
        if (source.classList.contains(mark)) value.classList.add(mark);
      if (source.title) value.title = source.title;
      const pair = el("div");
      pair.append(el("dt", headings[column].textContent), value);
      list.append(pair);
    }
    const cell = el("td");
    cell.colSpan = tr.cells.length - folded.length;
    cell.append(list);
    const detail = el("tr", null, "detail");
    for (const state of ["finished", "passed"])
      if (tr.classList.contains(state)) detail.classList.add(state);
    detail.id = "detail-" + ++detailCount;
    detail.append(cell);
    const open = opened.has(button.dataset.key);
    detail.hidden = !open;
    button.setAttribute("aria-expanded", String(open));
    button.setAttribute("aria-controls", detail.id);
    tr.after(detail);
  }
}

// The columns that make up for what table is too wide, from one measure: a table wider than its
// room has every column at its narrowest, so a folded column gives back its width. The name's
// mark takes a little of it back when the first column folds.
function columnsToFold(table, folded) {
  const holder = table.parentElement;
  const style = getComputedStyle(holder);
  const room = holder.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const excess = table.offsetWidth - room - 1;
  if (excess <= 0) return [];
  const needed = excess + (folded.length === 0 ? 16 : 0);
  const cells = table.tHead.rows[0].cells;
  const chosen = [];
  let freed = 0;
  for (const column of table.fold.fold) {
    if (freed >= needed) break;
    if (column >= cells.length || folded.includes(column)) continue;
    chosen.push(column);
    freed += cells[column].offsetWidth;
  }
  return chosen;
}

// The tables under root folded together: the page is laid out once to measure them all, once
// more to check. A table not shown (a closed series, a hidden section) is folded when it shows.
function foldAll(root) {
  const tables = Array.from(root.querySelectorAll("table.foldable"));
  for (const table of tables) unfold(table);
  if (!narrow.matches) return;
  let wide = tables.filter((table) => table.getClientRects().length > 0);
  const folded = new Map(wide.map((table) => [table, []]));
  while (wide.length > 0) {
    const plans = wide.map((table) => columnsToFold(table, folded.get(table)));
    wide = wide.filter((table, index) => {
      const columns = folded.get(table);
      if (plans[index].length === 0) return false;
      if (columns.length === 0) addOpeners(table);
      for (const column of plans[index])
        for (const tr of table.rows) tr.cells[column].classList.add("folded");
      columns.push(...plans[index]);
      return true;
    });
  }
  for (const [table, columns] of folded) if (columns.length > 0) addDetails(table, columns);
}

// The row whose opener has the keyboard, to give it back once the tables are built again.
function focusedRow() {
  const focused = document.activeElement;
  return focused && focused.matches("button.more") ? focused.dataset.key : null;
}

function refocus(key) {
  if (key === null) return;
  for (const button of document.querySelectorAll("button.more"))
    if (button.dataset.key === key && document.activeElement !== button)
      button.focus({ preventScroll: true });
}

// The columns each table folds first on a phone; place, name and result always stay.
const heatFolds = { name: 2, fold: [5, 6, 4] }; // best lap, gap, last lap
const pilotFolds = { name: 1, fold: [2] }; // frequency
const roundFolds = { name: 1, fold: [2, 8, 5, 6, 4] }; // frequency, speed, gap, best lap, time

function fromLast(count, last) {
  const columns = [];
  for (let column = count - 1; column >= last; --column) columns.push(column);
  return columns;
}

// Position, name and the score stay; club, best lap, time and laps fold from the right.
function standingsFolds(table) {
  return { name: 1, fold: fromLast(table.columns.length, 3) };
}

// Place, name and points stay; the club folds first, then each night's points from the right.
function seasonFolds(table) {
  return { name: 1, fold: [2].concat(fromLast(table.columns.length, 4)) };
}

// A cell whose value was typed in by hand carries a mark.
function markedCell(value, corrected) {
  const td = el("td", value);
  if (corrected) {
    td.classList.add("corrected");
    td.title = text("corrected");
    td.textContent = value + " *";
  }
  return td;
}

function renderHeat(heat) {
  const body = byId("heat-cars");
  const rows = [];
  for (const car of heat.cars) {
    const tr = el("tr");
    tr.dataset.car = car.car;
    tr.dataset.key = car.car;
    if (car.finished) tr.classList.add("finished");
    else if (car.justPassed) tr.classList.add("passed");
    tr.append(el("td", car.place), el("td", car.car), el("td", car.pilot, "name"),
              markedCell(car.laps, car.correctedLaps));
    // The gap comes from the total time.
    if (!overlay) tr.append(el("td", car.lastLap), el("td", car.bestLap));
    tr.append(markedCell(car.gap, car.correctedTime));
    rows.push(tr);
  }
  body.replaceChildren(...rows);
  if (overlay) return;
  byId("heat-title").textContent = heat.title;
  byId("heat-clock").textContent = heat.loaded
    ? text("elapsed") + " " + heat.elapsed + " · " + text("remaining") + " " + heat.remaining
    : "";
  const banner = byId("heat-banner");
  banner.textContent = heat.banner || "";
  banner.classList.toggle("red", !!heat.redBanner);
  banner.hidden = !heat.banner;
  show("heat-table", heat.loaded && heat.cars.length > 0);
  show("heat-empty", !heat.loaded);
}

function pilotRows(pilots) {
  const rows = [];
  for (const pilot of pilots) {
    const tr = el("tr");
    tr.dataset.key = pilot.car;
    tr.append(el("td", pilot.car), el("td", pilot.pilot, "name"), el("td", pilot.frequency));
    rows.push(tr);
  }
  return rows;
}

function renderNext(series) {
  const next = series.next;
  show("next-table", !!next);
  show("next-empty", !next);
  byId("next-title").textContent = next
    ? next.categoryName + " - " + next.seriesName + " - " + next.roundName : "";
  byId("next-pilots").replaceChildren(...pilotRows(next ? next.pilots : []));
}

// Every series of every category, opened on demand; what is open stays open.
function renderSeries(series) {
  const list = byId("series-list");
  const open = new Set();
  for (const details of list.querySelectorAll("details[open]")) open.add(details.dataset.key);
  const blocks = [];
  for (const category of series.categories) {
    blocks.push(el("h3", category.name));
    for (const group of category.series) {
      const details = el("details");
      details.dataset.key = category.number + "/" + group.number;
      details.open = open.has(details.dataset.key);
      const table = foldable(el("table"), "series/" + details.dataset.key, pilotFolds);
      const head = el("tr");
      head.append(el("th", text("car")), el("th", text("pilot")), el("th", text("frequency")));
      const thead = el("thead");
      thead.append(head);
      const tbody = el("tbody");
      tbody.append(...pilotRows(group.pilots));
      table.append(thead, tbody);
      details.append(el("summary", group.name), table);
      details.addEventListener("toggle", () => { if (details.open) foldAll(details); });
      blocks.push(details);
    }
  }
  list.replaceChildren(...blocks);
}

function tableOf(table, key, folds) {
  const node = foldable(el("table"), key, folds);
  const head = el("tr");
  for (const column of table.columns) head.append(el("th", column));
  const thead = el("thead");
  thead.append(head);
  const tbody = el("tbody");
  for (const row of table.rows) {
    const tr = el("tr");
    tr.dataset.key = row.cells[folds.name] || tbody.rows.length;
    row.cells.forEach((cell, index) => {
      const td = markedCell(cell, row.corrected.includes(index));
      if (index === folds.name) td.classList.add("name");
      // A season's result left out of its pilot's total is struck through.
      if (row.dropped && row.dropped.includes(index)) {
        td.classList.add("dropped");
        td.title = text("dropped");
      }
      tr.append(td);
    });
    tbody.append(tr);
  }
  node.append(thead, tbody);
  return node;
}

function renderStandings(standings) {
  const blocks = [];
  for (const category of standings) {
    const block = el("div");
    block.append(el("h3", category.title),
                 tableOf(category.table, "standings/" + category.number,
                         standingsFolds(category.table)));
    blocks.push(block);
  }
  byId("standings-list").replaceChildren(...blocks);
}

// The season open in the program, each category's standings; hidden when none is open.
function renderSeason(season) {
  show("season", !!season);
  if (!season) return;
  byId("season-title").textContent = season.title;
  const blocks = [];
  for (const category of season.categories) {
    const block = el("div");
    block.append(el("h3", category.name),
                 tableOf(category.table, "season/" + category.name, seasonFolds(category.table)));
    blocks.push(block);
  }
  byId("season-list").replaceChildren(...blocks);
  byId("season-problems").replaceChildren(...season.problems.map((problem) => el("li", problem)));
}

// The results of a round are fetched when it is opened, again at each change while it is open.
function loadRound(details) {
  fetch(details.dataset.url)
    .then((response) => (response.ok ? response.json() : null))
    .then((round) => {
      if (!round) return;
      const holder = details.querySelector(".round");
      const focus = focusedRow();
      holder.replaceChildren(tableOf(round.results, details.dataset.url, roundFolds));
      foldAll(holder);
      refocus(focus);
    })
    .catch(() => {});
}

function renderRounds(rounds) {
  const list = byId("results-list");
  const open = new Set();
  for (const details of list.querySelectorAll("details[open]")) open.add(details.dataset.url);
  const items = [];
  for (const round of rounds) {
    const details = el("details");
    details.dataset.url = "/api/rounds/" + round.category + "/" + round.series + "/" + round.round;
    details.append(el("summary",
                      round.categoryName + " - " + round.seriesName + " - " + round.roundName),
                   el("div", null, "round"));
    details.addEventListener("toggle", () => { if (details.open) loadRound(details); });
    if (open.has(details.dataset.url)) {
      details.open = true;
      loadRound(details);
    }
    items.push(details);
  }
  list.replaceChildren(...items);
  show("results-empty", rounds.length === 0);
}

function render(state) {
  lastState = state;
  const focus = focusedRow();
  renderHeat(state.heat);
  if (overlay) return;
  byId("race").textContent = state.race ? "Korv - " + state.race : "Korv";
  renderNext(state.series);
  renderSeries(state.series);
  renderStandings(state.standings);
  renderSeason(state.season);
  renderRounds(state.rounds);
  foldAll(document);
  refocus(focus);
}

function setOffline(offline) {
  if (overlay) return;
  const status = byId("status");
  status.textContent = text("offline");
  status.hidden = !offline;
}

let retry = 1000;
function connect() {
  const socket = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") +
                               location.host + "/ws");
  socket.onopen = () => { retry = 1000; setOffline(false); };
  // The first message is the whole state, the next ones the parts that changed.
  socket.onmessage = (event) => {
    try {
      render(Object.assign({}, lastState, JSON.parse(event.data)));
    } catch (error) {
      // A message that is not a state changes nothing on the page.
    }
  };
  socket.onclose = () => {
    setOffline(true);
    setTimeout(connect, retry);
    retry = Math.min(retry * 2, 15000);
  };
}

if (!overlay) {
  foldable(byId("heat-table"), "heat", heatFolds);
  foldable(byId("next-table"), "next", pilotFolds);
  let waiting = false;
  window.addEventListener("resize", () => {
    if (waiting) return;
    waiting = true;
    requestAnimationFrame(() => {
      waiting = false;
      const focus = focusedRow();
      foldAll(document);
      refocus(focus);
    });
  });
}

fetch("/api/texts")
  .then((response) => response.json())
  .then((answer) => {
    texts = answer.texts;
    document.documentElement.lang = answer.lang;
    applyTexts();
    if (lastState) render(lastState);
  })
  .catch(() => applyTexts());
fetch("/api/state")
  .then((response) => response.json())
  .then((state) => { if (!lastState) render(state); })
  .catch(() => {});
connect();
