// The browser tests' view of the page, run in the page before its own scripts: the page
// hands its parts to window.plaxenInspect, and window.plaxenTest reads them.
'use strict';

window.plaxenInspect = ({ painter, screenText, bell, runs }) => {
  const { frame, cursor } = painter;
  window.plaxenTest = {
    ready: runs.ready,
    screen() {
      const cells = [];
      for (let i = 0; i < frame.length; i += 2) cells.push({ code: frame[i], attribute: frame[i + 1] });
      return {
        cells,
        cursor: {
          row: cursor.row,
          column: cursor.column,
          shape: cursor.halfBlock ? 'half_block' : 'underline',
          visible: cursor.visible,
        },
      };
    },
    rows: () => screenText.rowTexts(),
    waiting: runs.waiting,
    finished: runs.finished,
    bells: bell.rung,
  };
};
