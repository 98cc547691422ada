// What an idle page costs: the page waiting at its first prompt with nothing typed, and a
// static page in the same browser, each alone for the same while. Per page, the
// main thread's task time (the page's own Performance.getMetrics TaskDuration) and the
// CPU time of every renderer and GPU process of the browser (SystemInfo.getProcessInfo),
// taken before and after the wait; the pages are measured one after the other so that
// nothing else runs in those processes meanwhile.
const settleMs = 1000;

async function processCpu(browser) {
  const session = await browser.target().createCDPSession();
  try {
    const {processInfo} = await session.send('SystemInfo.getProcessInfo');
    return processInfo.filter((p) => p.type === 'renderer' || p.type === 'GPU')
      .reduce((sum, p) => sum + p.cpuTime, 0);
  } finally {
    await session.detach();
  }
}

async function taskSeconds(session) {
  const {metrics} = await session.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

// The task time (ms) and the renderer+GPU CPU time (s) of `page` over `idleMs`.
async function idleCost(browser, page, idleMs) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  await new Promise((resolve) => setTimeout(resolve, settleMs));
  const tasksBefore = await taskSeconds(session);
  const cpuBefore = await processCpu(browser);
  await new Promise((resolve) => setTimeout(resolve, idleMs));
  const tasks = (await taskSeconds(session)) - tasksBefore;
  const cpu = (await processCpu(browser)) - cpuBefore;
  await session.detach();
  return {taskMs: tasks * 1000, cpuS: cpu};
}

// The idle costs over `idleMs` of the static page at `staticUrl` and of the program's page,
// which `openProgram()` opens and resolves once it waits at its first prompt.
export async function idleFigures(browser, openProgram, staticUrl, idleMs) {
  const still = await browser.newPage();
  await still.setViewport({width: 800, height: 600});
  await still.goto(staticUrl);
  const stillCost = await idleCost(browser, still, idleMs);
  await still.close();
  const program = await openProgram();
  const programCost = await idleCost(browser, program, idleMs);
  await program.close();
  return {still: stillCost, program: programCost};
}

export function describeIdle({still, program}, idleMs) {
  const seconds = idleMs / 1000;
  return [
    `idle at a prompt for ${seconds} s, main-thread task time: ${program.taskMs.toFixed(0)} ms ` +
      `(a static page ${still.taskMs.toFixed(0)} ms; goal: at most 100 ms)`,
    `idle at a prompt for ${seconds} s, renderer+GPU CPU: ${program.cpuS.toFixed(2)} s ` +
      `(a static page ${still.cpuS.toFixed(2)} s; goal: at most 0.3 s)`,
  ];
}
