/*
 * Holds the JavaScript that picks organic results out of a page, as one constant function text.
 * With a rule, byRule goes through the rule's blocks first; general follows only if that gave no
 * result and the budget is not used up. general takes the links of headings, groups their blocks
 * by place and keeps the largest run, and tries links with text to other sites when fewer than
 * three remain. Both readers hand their finds to add, which drops untitled links and addresses
 * already in the shared set `seen`, and appends the others to `results`.
 */
#include "results/ReaderScript.h"

namespace {

// Every loop checks the budget, and every text is read only as far as its limit, so a page of a million
// nodes or one hiding megabytes in a title costs no more than the budget.
constexpr char16_t Source[] = uR"JS(function (rule, limits) {
  'use strict';
  const started = performance.now();
  const deadline = started + limits.ms;
  const results = [];
  const seen = new Set();
  let cutShort = false;

  const spent = () => {
    if (results.length >= limits.results || performance.now() > deadline) {
      cutShort = true;
      return true;
    }
    return false;
  };

  const skipped = 'script,style,noscript,template';
  function textOf(node, max) {
    if (!node) return '';
    const walker = document.createTreeWalker(node, NodeFilter.SHOW_TEXT);
    const room = max * 2 + 64;
    let text = '';
    let steps = 0;
    while (text.length < room && walker.nextNode() && ++steps < 2000) {
      const parent = walker.currentNode.parentElement;
      if (parent && parent !== node && parent.closest(skipped)) continue;
      text += walker.currentNode.substringData(0, room);
    }
    return text.replace(/\s+/g, ' ').trim().slice(0, max);
  }

  // The part of a host that one owner holds: so.com for www.so.com, sina.com.cn for news.sina.com.cn.
  function siteOf(host) {
    const parts = host.toLowerCase().split('.');
    const n = parts.length;
    if (n >= 3 && parts[n - 1].length === 2 && /^(com|net|org|gov|edu|ac|co)$/.test(parts[n - 2]))
      return parts.slice(-3).join('.');
    return parts.slice(-2).join('.');
  }
  const pageSite = siteOf(location.hostname);

  function kept(text, base) {
    if (!text) return null;
    try {
      const url = base ? new URL(text, document.baseURI) : new URL(text);
      return /^(https?|ftp):$/.test(url.protocol) && url.hostname ? url : null;
    } catch (e) {
      return null;
    }
  }

  function fromBase64(text) {
    try {
      const b = text.replace(/-/g, '+').replace(/_/g, '/');
      const binary = atob(b + '='.repeat((4 - b.length % 4) % 4));
      return new TextDecoder().decode(Uint8Array.from(binary, (c) => c.charCodeAt(0)));
    } catch (e) {
      return '';
    }
  }

  function realAddress(block, link, sources) {
    for (const source of sources) {
      let value = null;
      if (source.from === 'block') value = block.getAttribute(source.name);
      else if (source.from === 'link') value = link.getAttribute(source.name);
      else {
        const url = kept(link.getAttribute('href'), true);
        value = url ? url.searchParams.get(source.name) : null;
        if (value && source.base64After >= 0) value = fromBase64(value.slice(source.base64After));
      }
      const url = value ? kept(value.trim(), false) : null;
      if (url) return url;
    }
    return null;
  }

  function add(link, titleNode, snippetNode, siteNode, real) {
    const written = kept(link.getAttribute('href'), true);
    const url = real || written;
    if (!url || url.href.length > limits.address || seen.has(url.href)) return false;
    const title = textOf(link, limits.title) || textOf(titleNode, limits.title);
    if (!title) return false;
    seen.add(url.href);
    const viaEngine = !real && siteOf(url.hostname) === pageSite;
    let site = siteNode ? textOf(siteNode, limits.site) : '';
    if (!site && !viaEngine) site = url.hostname;
    results.push({title: title, address: url.href, link: written ? written.href : url.href,
                  snippet: textOf(snippetNode, limits.snippet), site: site, viaEngine: viaEngine});
    return true;
  }

  // The first elements of a block, no more than `most`: a block may hold the whole of a huge page.
  function firstElements(block, most, take) {
    const walker = document.createTreeWalker(block, NodeFilter.SHOW_ELEMENT);
    for (let i = 0; i < most && walker.nextNode(); ++i)
      if (take(walker.currentNode)) return true;
    return false;
  }

  function marked(block, marks) {
    return marks.length > 0 && firstElements(block, 400, (node) => {
      const only = node.firstChild;
      return only !== null && only === node.lastChild && only.nodeType === Node.TEXT_NODE && only.length < 24 &&
             marks.includes(only.data.trim());
    });
  }

  function linkOf(node) {
    return node.closest('a[href]') || node.querySelector('a[href]');
  }

  function byRule() {
    const blocks = document.querySelectorAll(rule.block);
    let lastTaken = null;
    for (const block of blocks) {
      if (spent()) break;
      if (lastTaken && lastTaken.contains(block)) continue;
      if ((rule.skip && (block.matches(rule.skip) || block.querySelector(rule.skip))) || marked(block, rule.marks)) {
        lastTaken = block;
        continue;
      }
      const titleNode = block.querySelector(rule.title);
      const link = titleNode && linkOf(titleNode);
      if (!link) continue;
      const real = rule.real.length ? realAddress(block, link, rule.real) : null;
      if (add(link, titleNode, rule.snippet && block.querySelector(rule.snippet),
              rule.site && block.querySelector(rule.site), real))
        lastTaken = block;
    }
  }

  const adMarks = ['广告', '推广', '赞助', 'Ad', 'Ads', 'Sponsored'];

  const snippetTags = new Set(['DIV', 'P', 'SPAN', 'TD', 'DD', 'SECTION']);
  function longestText(block, heading) {
    let best = null;
    let bestLength = 0;
    firstElements(block, 200, (node) => {
      if (!snippetTags.has(node.tagName) || node.contains(heading) || heading.contains(node)) return false;
      const length = textOf(node, limits.snippet).length;
      if (length > bestLength) {
        best = node;
        bestLength = length;
      }
      return false;
    });
    return best;
  }

  // Where a block sits, as a page repeats it: its tag and its ancestors' tags and names, so that results
  // split over several containers of one kind (rows of pictures, say) count as one run.
  function placeOf(block) {
    let place = block.tagName;
    let node = block.parentElement;
    for (let depth = 0; node && depth < 8; ++depth, node = node.parentElement)
      place += '<' + node.tagName + (node.id && !/^[0-9]/.test(node.id) ? '#' + node.id : '');
    return place;
  }

  // Each candidate in the largest element that holds no other candidate; the largest run of blocks of one
  // place, without those whose heading is of a kind the others do not share.
  function mainRun(found) {
    // Results sit a few levels deep; a page nested thousands deep costs no more than these.
    const depth = 40;
    const counts = new Map();
    for (const item of found) {
      let node = item.heading.parentElement;
      for (let level = 0; node && level < depth; ++level, node = node.parentElement)
        counts.set(node, (counts.get(node) || 0) + 1);
    }
    const runs = new Map();
    for (const item of found) {
      let block = item.heading;
      for (let level = 0; level < depth && block.parentElement && block.parentElement !== document.body &&
                          counts.get(block.parentElement) === 1; ++level)
        block = block.parentElement;
      item.block = block;
      const place = placeOf(block);
      if (!runs.has(place)) runs.set(place, []);
      runs.get(place).push(item);
    }
    let main = [];
    for (const run of runs.values())
      if (run.length > main.length) main = run;
    const kinds = new Map();
    for (const item of main) {
      item.kind = item.heading.tagName + '.' + (item.heading.getAttribute('class') || '').trim();
      kinds.set(item.kind, (kinds.get(item.kind) || 0) + 1);
    }
    // A kind of heading seen once among many is a box of the engine's own (maps, videos, news).
    const least = main.length >= 6 ? 2 : 1;
    return main.filter((item) => kinds.get(item.kind) >= least);
  }

  function headingLinks() {
    const found = [];
    for (const heading of document.querySelectorAll('h1,h2,h3,h4,h5,h6')) {
      if (found.length >= 3000) break;
      if (performance.now() > deadline) {
        cutShort = true;
        break;
      }
      const link = linkOf(heading);
      if (link && kept(link.getAttribute('href'), true)) found.push({heading: heading, link: link});
    }
    return found;
  }

  // Pages that give their results no headings (pictures, say): links with text to other sites.
  function textLinks() {
    const found = [];
    const links = document.querySelectorAll('a[href]');
    const last = Math.min(links.length, 5000);
    for (let i = 0; i < last; ++i) {
      if (performance.now() > deadline) {
        cutShort = true;
        break;
      }
      const link = links[i];
      const url = kept(link.getAttribute('href'), true);
      if (url && siteOf(url.hostname) !== pageSite && textOf(link, 40).length >= 2)
        found.push({heading: link, link: link});
    }
    return found;
  }

  function general() {
    let main = mainRun(headingLinks());
    if (main.length < 3) {
      const other = mainRun(textLinks());
      if (other.length > main.length) main = other;
    }
    for (const item of main) {
      if (spent()) break;
      if (marked(item.block, adMarks)) continue;
      add(item.link, item.heading, longestText(item.block, item.heading), item.block.querySelector('cite'), null);
    }
  }

  let byRuleRead = false;
  let ruleFailed = false;
  if (rule) {
    try {
      byRule();
    } catch (e) {
      results.length = 0;
      seen.clear();
    }
    byRuleRead = results.length > 0;
    ruleFailed = !byRuleRead && !cutShort;
  }
  let failure = '';
  if (!byRuleRead && !cutShort) {
    try {
      general();
    } catch (e) {
      failure = String(e).slice(0, 200);
    }
  }
  return {results: results, cutShort: cutShort, byRule: byRuleRead, ruleFailed: ruleFailed,
          failure: failure, ms: performance.now() - started};
})JS";

} // namespace

// Points to keep when changing the script: a selector that throws inside byRule empties `results`
// and `seen`, so the general reader starts clean; ruleFailed is also set when a valid rule simply
// finds nothing before the budget ends. In mainRun a block climbs from its heading as long as the
// parent holds no other candidate. With six or more items in the run, a kind of heading met once
// is dropped: nine h3 and one h2, all without a class, leave the nine. An error in general keeps
// the results added so far and is reported in `failure`.
QString resultReaderSource() {
    // The array's size counts the closing null, which an explicit length would carry into the
    // string as a character, hence the minus one. The text is a function without a name, which
    // JavaScript refuses at the start of a statement, so the caller has to wrap it in parentheses
    // and add the arguments, as readingScript does. The keys of the object it returns are looked
    // up by name in readingFromAnswer, and the keys of `limits` are written by readingScript; a
    // renamed key must change on both sides, since a missing one there reads as an empty value
    // without an error.
    return QString::fromUtf16(Source, std::size(Source) - 1);
}
