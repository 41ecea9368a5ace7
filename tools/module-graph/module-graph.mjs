#!/usr/bin/env node
// Prints the module graphs of the host (each folder of src/ and config/ with the modules its files
// include) and of the page (each area of web/src with the areas its modules import; tests left
// out) and fails when folders depend on each other in a cycle or when a core module (one whose
// CMakeLists.txt declares only tessavorin_core_library targets) includes a GTK, GLib or WebKit
// header. Usage: node tools/module-graph/module-graph.mjs [REPOSITORY]
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';

const root = resolve(process.argv[2] ?? join(import.meta.dirname, '..', '..'));
const DESKTOP_HEADER = /^#\s*include\s*<(gtk|gdk|gdk-pixbuf|glib|glib-object|gio|gobject|webkit2|jsc|libsoup|libsecret)[/.]/;
const LOCAL_INCLUDE = /^#\s*include\s*"([a-z0-9_]+)\//;

function modules() {
  const found = new Map();
  for (const name of readdirSync(join(root, 'src')).sort()) {
    const dir = join(root, 'src', name);
    if (statSync(dir).isDirectory()) found.set(name, dir);
  }
  found.set('config', join(root, 'config'));
  return found;
}

function sourceFiles(dir) {
  return readdirSync(dir, { recursive: true })
    .map(String)
    .filter((file) => /\.(h|cpp|h\.in)$/.test(file))
    .map((file) => join(dir, file));
}

function isCore(dir) {
  const cmake = join(dir, 'CMakeLists.txt');
  if (!existsSync(cmake)) return false;
  const text = readFileSync(cmake, 'utf8');
  return /tessavorin_core_library\(/.test(text) && !/tessavorin_desktop_library\(|add_library\(|add_executable\(/.test(text);
}

const all = modules();
const edges = new Map();
const problems = [];
for (const [name, dir] of all) {
  const core = isCore(dir);
  const targets = new Set();
  for (const file of sourceFiles(dir)) {
    for (const line of readFileSync(file, 'utf8').split('\n')) {
      const local = LOCAL_INCLUDE.exec(line);
      if (local && local[1] !== name && all.has(local[1])) targets.add(local[1]);
      if (core && DESKTOP_HEADER.test(line)) {
        problems.push(`core module ${name} includes a desktop header: ${file.slice(root.length + 1)}: ${line.trim()}`);
      }
    }
  }
  edges.set(name, [...targets].sort());
}

// Strongly connected components (Tarjan): any with more than one folder is a cycle.
function cycles(graph) {
  let index = 0;
  const stack = [];
  const state = new Map();
  const found = [];
  function visit(name) {
    const entry = { index, low: index, onStack: true };
    index += 1;
    state.set(name, entry);
    stack.push(name);
    for (const next of graph.get(name) ?? []) {
      if (!state.has(next)) {
        visit(next);
        entry.low = Math.min(entry.low, state.get(next).low);
      } else if (state.get(next).onStack) {
        entry.low = Math.min(entry.low, state.get(next).index);
      }
    }
    if (entry.low === entry.index) {
      const component = [];
      let member;
      do {
        member = stack.pop();
        state.get(member).onStack = false;
        component.push(member);
      } while (member !== name);
      if (component.length > 1) found.push(component.sort().join(' <-> '));
    }
  }
  for (const name of graph.keys()) if (!state.has(name)) visit(name);
  return found;
}
for (const cycle of cycles(edges)) problems.push(`folder cycle: ${cycle}`);

// The page: an area is a folder directly under web/src; the screens belong to the app.
const pageRoot = join(root, 'web', 'src');
const RELATIVE_IMPORT = /(?:\bfrom|\bimport)\s*\(?\s*['"](\.\.?\/[^'"]+)['"]/g;
function pageArea(file) {
  const parts = relative(pageRoot, file).split(sep);
  if (parts.length > 1) return parts[0];
  return existsSync(file) && statSync(file).isDirectory() ? parts[0] : '(entry)';
}
const pageEdges = new Map();
if (existsSync(pageRoot)) {
  const pageFiles = readdirSync(pageRoot, { recursive: true })
    .map(String)
    .filter((file) => /\.(ts|tsx)$/.test(file) && !/\.test\.tsx?$/.test(file))
    .map((file) => join(pageRoot, file));
  for (const file of pageFiles) {
    const from = pageArea(file);
    if (!pageEdges.has(from)) pageEdges.set(from, new Set());
    for (const match of readFileSync(file, 'utf8').matchAll(RELATIVE_IMPORT)) {
      const target = resolve(dirname(file), match[1]);
      if (!target.startsWith(pageRoot + sep)) continue;
      const to = pageArea(target);
      if (to !== from) pageEdges.get(from).add(to);
    }
  }
}
const pageGraph = new Map([...pageEdges].sort().map(([name, targets]) => [name, [...targets].sort()]));
for (const cycle of cycles(pageGraph)) problems.push(`page area cycle: ${cycle}`);

for (const [name, targets] of edges) {
  console.log(`${name}${isCore(all.get(name)) ? ' (core)' : ''} -> ${targets.join(', ') || '-'}`);
}
for (const [name, targets] of pageGraph) console.log(`web/src/${name} -> ${targets.join(', ') || '-'}`);
for (const problem of problems) console.error(problem);
process.exit(problems.length === 0 ? 0 : 1);
