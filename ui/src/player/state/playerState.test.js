import { describe, expect, it } from 'vitest';
import {
  currentOption,
  currentQualities,
  currentSkips,
  initialPlayerState,
  isWaiting,
  playerActions as act,
  playerReducer,
  streamIsCurrent,
} from './playerState.js';

const EP1 = [5, 1, 'AniDUB'];
const EP2 = [5, 2, 'AniDUB'];
const option = (quality, name, src = `https://cdn.example/${name}/${quality}.m3u8`) => ({ quality, src, srcName: 'velmora', tags: [] });
// Episode 1 has two 1080 options with one stream (twins); episode 2 starts with 1080 too.
const LIST1 = [option(1080, 'a'), option(1080, 'a'), option(720, 'a'), option(480, 'a')];
const LIST2 = [option(1080, 'b'), option(720, 'b'), option(480, 'b')];
const OPENING = { id: 1, from: 85, to: 175, translation: 'AniDUB', moderated: true, momentType: 'opening' };

const run = (state, ...actions) => actions.reduce(playerReducer, state);
const start = () => initialPlayerState({ volume: 75 });

/** Episode 1 playing its first option at `position`, with its skips. */
function playingEpisode1(position = 179) {
  const looked = run(start(), act.keyChanged(EP1), act.sourcesArrived(EP1, LIST1), act.skipsArrived(EP1, [OPENING]));
  return run(looked, act.streamAttached(looked.choice), act.timeReported({ position, duration: 1420, paused: false }));
}

describe('player state: what belongs to which key', () => {
  it('a new key shows nothing of the previous one: no options, no current option, no skips; its stream no longer counts', () => {
    const before = playingEpisode1();
    expect(currentQualities(before)).toBe(LIST1);
    expect(currentSkips(before)).toEqual([OPENING]);

    for (const key of [EP2, null]) {
      const after = run(before, act.keyChanged(key));
      expect(currentQualities(after)).toBeUndefined();
      expect(currentOption(after)).toBeUndefined();
      expect(currentSkips(after)).toEqual([]);
      expect(streamIsCurrent(after)).toBe(false);
      expect(after.position).toBe(0);
    }
  });

  it('the same key again changes nothing', () => {
    const before = playingEpisode1();
    expect(run(before, act.keyChanged([...EP1]))).toBe(before);
  });

  it('answers for a key that is no longer current are dropped', () => {
    const switched = run(playingEpisode1(), act.keyChanged(EP2));
    const late = run(switched, act.sourcesArrived(EP1, LIST1), act.skipsArrived(EP1, [OPENING]));
    expect(late).toBe(switched);
  });

  it('a picked option of the previous episode\'s list, or of no list, is not taken', () => {
    const switched = run(playingEpisode1(), act.keyChanged(EP2));
    expect(run(switched, act.qualityPicked(LIST1[2]))).toBe(switched);
    const arrived = run(switched, act.sourcesArrived(EP2, LIST2));
    expect(run(arrived, act.qualityPicked(LIST1[2]))).toBe(arrived);
  });

  it('time reports count only while the stream of the current key is on: a late one of the old stream is not the new position', () => {
    const switched = run(playingEpisode1(500), act.keyChanged(EP2));
    const reported = run(switched, act.timeReported({ position: 510, duration: 1420, paused: false }));
    expect(reported.position).toBe(0);
    const playing = run(reported, act.sourcesArrived(EP2, LIST2));
    const attached = run(playing, act.streamAttached(playing.choice), act.timeReported({ position: 3, duration: 1500, paused: false }));
    expect([attached.position, attached.duration, streamIsCurrent(attached)]).toEqual([3, 1500, true]);
  });

  it('a stream that comes on for a choice that was replaced meanwhile is not taken as the current one', () => {
    const looked = run(start(), act.keyChanged(EP1), act.sourcesArrived(EP1, LIST1));
    const old = looked.choice;
    const moved = run(looked, act.keyChanged(EP2), act.sourcesArrived(EP2, LIST2));
    expect(run(moved, act.streamAttached(old))).toBe(moved);
  });
});

describe('player state: choosing the option to play', () => {
  it('a list starts with its first option, at the saved position when there is one; the same list twice chooses once', () => {
    const looked = run(start(), act.keyChanged(EP1), act.sourcesArrived(EP1, LIST1, 600));
    expect(looked.choice).toEqual({ key: EP1, option: LIST1[0], startAt: 600 });
    expect(run(looked, act.sourcesArrived(EP1, LIST1))).toBe(looked);
  });

  it('another quality goes on from where the playing stream is', () => {
    const picked = run(playingEpisode1(179), act.qualityPicked(LIST1[2]));
    expect(picked.choice).toEqual({ key: EP1, option: LIST1[2], startAt: 179 });
    const attached = run(picked, act.streamAttached(picked.choice));
    expect([attached.position, currentOption(attached)]).toEqual([179, LIST1[2]]);
  });

  it('before anything plays, a picked quality starts from the beginning', () => {
    const looked = run(start(), act.keyChanged(EP1), act.sourcesArrived(EP1, LIST1));
    expect(run(looked, act.qualityPicked(LIST1[3])).choice.startAt).toBeUndefined();
  });

  it.each([
    ['the playing option', 0],
    ['its twin: another option with the same src', 1],
  ])('picking %s changes nothing', (_, index) => {
    const playing = playingEpisode1();
    expect(run(playing, act.qualityPicked(LIST1[index]))).toBe(playing);
  });

  it('a picked option that cannot play leaves the playing one current', () => {
    const premium = { ...option(2160, 'p'), src: 'only_sub' };
    const looked = run(start(), act.keyChanged(EP1), act.sourcesArrived(EP1, [LIST1[0], premium]));
    const playing = run(looked, act.streamAttached(looked.choice));
    const picked = run(playing, act.qualityPicked(premium));
    expect(picked.choice.option).toBe(premium);
    expect(currentOption(picked)).toBe(LIST1[0]);
  });

  // Picked quality in episode 1 -> the option episode 2's list starts with.
  it.each([
    ['720: the list has a 720', 2, LIST2, LIST2[1]],
    ['480: the list has a 480', 3, LIST2, LIST2[2]],
    ['720: the list has none', 2, [option(1080, 'c'), option(480, 'c')], 'first'],
    ['720: the list has only a marker of it', 2, [option(1080, 'c'), { ...option(720, 'c'), src: 'only_sub' }], 'first'],
    ['nothing picked', null, LIST2, 'first'],
  ])('the next episode starts in the quality picked last — %s', (_, index, list, expected) => {
    const playing = playingEpisode1();
    const picked = index === null ? playing : run(playing, act.qualityPicked(LIST1[index]));
    const next = run(picked, act.keyChanged(EP2), act.sourcesArrived(EP2, list));
    expect(next.choice.option).toBe(expected === 'first' ? list[0] : expected);
    expect(next.choice.startAt).toBeUndefined();
  });
});

describe('player state: the loader', () => {
  const looked = run(start(), act.keyChanged(EP1));
  const chosen = run(looked, act.sourcesArrived(EP1, LIST1));
  const attached = run(chosen, act.streamAttached(chosen.choice), act.timeReported({ position: 5, duration: 1420, paused: false }));
  const nothing = run(looked, act.sourcesArrived(EP1, []));
  it.each([
    ['while the list is looked up', looked, true],
    ['while the chosen stream loads', chosen, true],
    ['once it plays', attached, false],
    ['while it buffers', run(attached, act.bufferingSet(true)), true],
    ['without a duration', run(attached, act.timeReported({ position: 5, duration: Number.NaN, paused: false })), true],
    ['when the list has nothing to play (its message says so)', nothing, false],
    ['for another episode whose list is on its way, though the old stream is still there', run(attached, act.keyChanged(EP2)), true],
  ])('%s', (_, state, waiting) => {
    expect(isWaiting(state)).toBe(waiting);
  });
});

describe('player state: a stream given up', () => {
  const moved = (list) => list.map((o) => ({ ...o, src: o.src.replace('.m3u8', '-new.m3u8') }));

  it('a refused stream asks for the sources once more and goes on in the same quality from where it stood', () => {
    const picked = run(playingEpisode1(), act.qualityPicked(LIST1[2]));
    const playing720 = run(picked, act.streamAttached(picked.choice), act.timeReported({ position: 300, duration: 1420, paused: false }));
    const refused = run(playing720, act.streamRefused());
    expect(refused.lookup).toBe(playing720.lookup + 1);
    expect(refused.failure).toBeNull();
    expect(isWaiting(refused)).toBe(true);

    const again = run(refused, act.sourcesArrived(EP1, moved(LIST1)));
    expect(again.choice).toMatchObject({ option: { quality: 720, src: 'https://cdn.example/a/720-new.m3u8' }, startAt: 300, again: true });
    expect(again.failure).toBeNull();

    // Refused again: the answer asked for once more was the last word.
    const stopped = run(run(again, act.streamAttached(again.choice)), act.streamRefused());
    expect(stopped.lookup).toBe(again.lookup);
    expect(stopped.failure).toEqual({ message: 'Произошла ошибка сети.' });
    expect(isWaiting(stopped)).toBe(false);
  });

  it.each([
    ['an empty list', [], 'Видеоматериал не найден. Попробуйте сменить серию или озвучку.'],
    ['only a Premium marker', [option(1080, 'a', 'only_sub')], 'Видеоматериал доступен только для пользователей с Premium.'],
  ])('asked again, %s gives the stream up with its message', (_, list, message) => {
    const again = run(playingEpisode1(), act.streamRefused(), act.sourcesArrived(EP1, list));
    expect(again.failure).toEqual({ message });
    expect(isWaiting(again)).toBe(false);
  });

  it('a lookup asked again that fails gives up; an ordinary lookup that fails does not', () => {
    const refused = run(playingEpisode1(), act.streamRefused());
    expect(run(refused, act.sourcesFailed(EP1)).failure).toEqual({ message: 'Произошла ошибка сети.' });
    expect(run(refused, act.sourcesFailed(EP2))).toBe(refused);
    const fresh = run(start(), act.keyChanged(EP1));
    expect(run(fresh, act.sourcesFailed(EP1))).toBe(fresh);
  });

  it('"Повторить" looks the sources up again and plays on from where it stopped; another episode or quality ends the failure too', () => {
    const failed = run(playingEpisode1(250), act.streamFailed('Произошла ошибка загрузки.'));
    expect(isWaiting(failed)).toBe(false);

    const retried = run(failed, act.retryAsked());
    expect(retried.failure).toBeNull();
    expect(retried.lookup).toBe(failed.lookup + 1);
    expect(run(retried, act.sourcesArrived(EP1, moved(LIST1))).choice).toMatchObject({ option: { quality: 1080 }, startAt: 250 });

    expect(run(failed, act.keyChanged(EP2)).failure).toBeNull();
    expect(run(failed, act.qualityPicked(LIST1[3])).failure).toBeNull();
  });
});
