import { fireEvent } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installHostFiles } from '../../test/hostFiles.js';
import { actionLog, renderWithStore } from '../../test/renderWithStore.jsx';
import { titleRecord } from '../../test/fakeApi.js';
import { TitleCard } from './TitleCard.jsx';

function renderCard(anime) {
  const rendered = renderWithStore(<TitleCard anime={anime} />);
  const q = (name) => rendered.container.querySelector(`.index-block-content-element-${name}`);
  return { ...rendered, q };
}

const tagsOf = (container) =>
  [...container.querySelectorAll('.index-block-content-element-image-tags > .index-block-content-element-image-tag')].map(
    (tag) => [tag.classList[1], tag.textContent],
  );

describe('TitleCard', () => {
  beforeEach(() => {
    localStorage.clear();
    installHostFiles();
    vi.spyOn(console, 'log').mockImplementation(() => {});
  });

  it.each([
    ['4K, score and age in this order', { uhd: true, score: 8.7, rating: 'pg_13' }, [['uhd', '4K'], ['score', '8.7'], ['age', '13+']]],
    ['no score tag for score 0', { score: 0, rating: 'r' }, [['age', '18+']]],
    ['no score tag below 0', { score: -1, rating: 'pg' }, [['age', '13+']]],
    ['an empty grey tag for the unknown code "g"', { score: 0, rating: 'g' }, [['age', '']]],
    ['no age tag for "none"', { score: 6, rating: 'none' }, [['score', '6']]],
    ['no age tag for an empty rating', { score: 0, rating: '' }, []],
    ['no age tag without a rating', { score: 0, rating: undefined }, []],
    ['13+ for "pg"', { score: 0, rating: 'pg' }, [['age', '13+']]],
    ['18+ for "r_plus"', { score: 0, rating: 'r_plus' }, [['age', '18+']]],
    ['18+ for "rx"', { score: 0, rating: 'rx' }, [['age', '18+']]],
  ])('tags: %s', (_, fields, expected) => {
    const { container } = renderCard(titleRecord(3, { uhd: false, ...fields }));
    expect(tagsOf(container)).toEqual(expected);
  });

  it.each([
    ['the wide poster when there is one', {}, 'https://cdn.example/wide/3.jpg'],
    ['the poster when the wide one is empty', { horizontal_poster: '' }, 'https://cdn.example/posters/3.jpg'],
    ['the poster when the wide one is absent', { horizontal_poster: undefined }, 'https://cdn.example/posters/3.jpg'],
  ])('shows %s', (_, fields, picture) => {
    const { q } = renderCard(titleRecord(3, fields));
    expect(q('image-img').style.backgroundImage).toBe(`url("${picture}")`);
  });

  it.each([
    ['markup stripped', '[character=5]Рэн[/character] ищет меч.', 'Рэн ищет меч.'],
    ['a description of markup only as empty text', '[tag]', ''],
    ['"Нет описания" for an empty description', '', 'Нет описания'],
    ['"Нет описания" without a description', undefined, 'Нет описания'],
  ])('description: %s', (_, description, shown) => {
    const { q } = renderCard(titleRecord(3, { description }));
    expect(q('info-desc').textContent).toBe(shown);
  });

  it('shows an empty name when the record has none', () => {
    const { q } = renderCard(titleRecord(3, { titles: undefined }));
    expect(q('info-title').textContent).toBe('');
  });

  const opening = (id) => [
    ['common/setCurrentAnime', undefined],
    ['common/setPageProps', { id }],
    ['common/setPage', 'anime'],
  ];

  it('the picture opens the title by its numeric id and puts it first in the recent list', () => {
    localStorage.setItem('search_recent', JSON.stringify([{ anime_id: 1, title: 'Старый', pic: 'p1' }]));
    const { q, actions, state } = renderCard(titleRecord('12', { titles: { russian: 'Сад' } }));

    fireEvent.click(q('image'));

    expect(actionLog(actions)).toEqual(opening(12));
    expect(state()).toMatchObject({ currentPage: 'loading', currentPageLoading: 'anime', pageProps: { id: 12 } });
    expect(JSON.parse(localStorage.getItem('search_recent'))).toEqual([
      { anime_id: 12, title: 'Сад', pic: 'https://cdn.example/posters/12.jpg' },
      { anime_id: 1, title: 'Старый', pic: 'p1' },
    ]);
  });

  it('the text part opens the title without touching the recent list', () => {
    const { q, actions } = renderCard(titleRecord(12));

    fireEvent.click(q('info'));

    expect(actionLog(actions)).toEqual(opening(12));
    expect(localStorage.getItem('search_recent')).toBeNull();
  });
});
