import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { test } from 'node:test';
import { processTree } from './processTree.js';
import { isHang, mainThreadFrames } from './stacks.js';

// gdb's answer for a host whose main thread sleeps in the event loop, a worker thread first.
const BACKTRACE = `Thread 2 (Thread 0x7f26 (LWP 1920) "pool"):
#0  0x00007f26c691a26f in syscall () at ../sysdeps/unix/sysv/linux/x86_64/syscall.S:38
#1  0x00007f26ceed5b3b in g_cond_wait () at /lib/x86_64-linux-gnu/libglib-2.0.so.0

Thread 1 (Thread 0x7f26bee5b680 (LWP 1918) "velmora"):
#0  0x00007f26c691a26f in __GI___poll (fds=0x55d1b34e0a60, nfds=8, timeout=79264) at ../sysdeps/unix/sysv/linux/poll.c:29
#1  0x00007f26cee7e98e in  () at /lib/x86_64-linux-gnu/libglib-2.0.so.0
#2  0x00007f26cee7eccf in g_main_loop_run () at /lib/x86_64-linux-gnu/libglib-2.0.so.0
#3  0x000055d1a318b5cf in velmora::app::(anonymous namespace)::Host::run (this=0x7ffcb32613b0) at ../host/src/app/host.cpp:84
#4  velmora::app::run_host(int, char**) (argc=<optimized out>, argv=<optimized out>) at ../host/src/app/host.cpp:253
[Inferior 1 (process 1918) detached]
`;

test("the main thread's frames are read from its own block, innermost first, named without arguments", () => {
  assert.deepEqual(mainThreadFrames(BACKTRACE), [
    '__GI___poll',
    '??',
    'g_main_loop_run',
    'velmora::app::(anonymous namespace)::Host::run',
    'velmora::app::run_host(int, char**)',
  ]);
  assert.deepEqual(mainThreadFrames(BACKTRACE, 2), ['__GI___poll', '??']);
  assert.deepEqual(mainThreadFrames('ptrace: Operation not permitted.'), []);
});

test('the process tree holds the children and grandchildren, not the siblings', async (t) => {
  // sh → sleep (child) and sh → sh → sleep (grandchild).
  const parent = spawn('sh', ['-c', 'sleep 30 & sh -c "sleep 30 & wait" & wait']);
  const sibling = spawn('sleep', ['30']);
  t.after(() => {
    for (const pid of processTree(parent.pid).reverse()) process.kill(pid, 'SIGKILL');
    sibling.kill('SIGKILL');
  });
  let tree = [];
  for (let i = 0; i < 100 && tree.length < 4; i += 1) {
    await new Promise((resolve) => setTimeout(resolve, 20));
    tree = processTree(parent.pid);
  }
  assert.equal(tree.length, 4, `sh, its sleep, its sh and that one's sleep: ${tree}`);
  assert.equal(tree[0], parent.pid);
  assert.ok(!tree.includes(sibling.pid));
});

test('a hang is a driver call that got no answer, wherever the message carries it', () => {
  const cases = [
    ['POST /session/1/execute/sync: transport: no answer within 45000 ms', true],
    ['timed out after 10000 ms waiting for ten seconds back (last: POST /x: transport: no answer within 45000 ms)', true],
    ['timed out after 10000 ms waiting for ten seconds back (last: false)', false],
    ['POST /session/1/element: no such element: .player', false],
  ];
  for (const [message, hang] of cases) assert.equal(isHang(new Error(message)), hang, message);
});
