import './connectionMessage.css';

export const CONNECTION_MESSAGE = 'Сервис недоступен: нет связи с сервером. Страница обновится сама, когда связь вернётся.';

/** Said by every page in place of content that could not be loaded for lack of a connection. */
export function ConnectionMessage() {
  return (
    <div className="connection-message" role="status">
      {CONNECTION_MESSAGE}
    </div>
  );
}
