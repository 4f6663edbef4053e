// The steps the update screen lists while the host downloads and installs a release.
export const FOUND = 'Найдено обновление';
export const DOWNLOADING = 'Загрузка обновления';
export const DOWNLOADED = 'Обновление загружено';
export const INSTALLING = 'Установка обновления';

export const initialSteps = { updating: false, current: '', finished: [] };

/**
 * The screen's state after one happening: `{ type: 'found' }` when the check offered a
 * release, or a progress message of the download (`{ event: 'Started' | 'Progress' | 'Finished' }`).
 * Messages of another kind change nothing.
 */
export function stepsReducer(state, happening) {
  if (happening?.type === 'found') return { ...state, updating: true, current: FOUND };
  switch (happening?.event) {
    case 'Started':
      return { ...state, finished: [...state.finished, FOUND], current: DOWNLOADING };
    case 'Progress':
      // Every piece moves "downloading" to the end of the list, so it shows once, last.
      return { ...state, finished: [...state.finished.filter((step) => step !== DOWNLOADING), DOWNLOADING], current: DOWNLOADED };
    case 'Finished':
      return { ...state, finished: [...state.finished, DOWNLOADED], current: INSTALLING };
    default:
      return state;
  }
}
