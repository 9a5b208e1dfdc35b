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

// A heat's lap times on a phone: "00:01:234" reads "01:234", hours and minutes are kept when
// they are not zero.
function short(time) {
  return typeof time === "string" && time.startsWith("00:") && time.length === 9
    ? time.slice(3) : time;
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
    if (car.finished) tr.classList.add("finished");
    else if (car.justPassed) tr.classList.add("passed");
    tr.append(el("td", car.place), el("td", car.car), el("td", car.pilot, "name"),
              markedCell(car.laps, car.correctedLaps));
    // The gap comes from the total time.
    if (!overlay) tr.append(el("td", short(car.lastLap)), el("td", short(car.bestLap)));
    tr.append(markedCell(short(car.gap), car.correctedTime));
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
      const table = el("table");
      const head = el("tr");
      head.append(el("th", text("car")), el("th", text("pilot")), el("th", text("frequency")));
      const thead = el("thead");
      thead.append(head);
      const tbody = el("tbody");
      tbody.append(...pilotRows(group.pilots));
      table.append(thead, tbody);
      details.append(el("summary", group.name), table);
      blocks.push(details);
    }
  }
  list.replaceChildren(...blocks);
}

function tableOf(table) {
  const node = el("table");
  const head = el("tr");
  for (const column of table.columns) head.append(el("th", column));
  const thead = el("thead");
  thead.append(head);
  const tbody = el("tbody");
  for (const row of table.rows) {
    const tr = el("tr");
    row.cells.forEach((cell, index) => {
      const td = markedCell(cell, row.corrected.includes(index));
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
    block.append(el("h3", category.title), tableOf(category.table));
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
    block.append(el("h3", category.name), tableOf(category.table));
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
      holder.replaceChildren(tableOf(round.results));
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
  renderHeat(state.heat);
  if (overlay) return;
  byId("race").textContent = state.race ? "Korv - " + state.race : "Korv";
  renderNext(state.series);
  renderSeries(state.series);
  renderStandings(state.standings);
  renderSeason(state.season);
  renderRounds(state.rounds);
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
